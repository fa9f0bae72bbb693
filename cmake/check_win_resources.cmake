# Checks the resource directory of a linked Windows program as objdump -p lists it: exactly the
# seven icons (type 3), the icon group 101 (type 14), the version block 1 (type 16) and the
# manifest 1 (type 24), each in language 0x409. Writes STAMP when it holds.

execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump could not read ${PROGRAM}: ${result}")
endif()
string(FIND "${listing}" "The .rsrc Resource Directory section:" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} has no resource directory")
endif()
string(SUBSTRING "${listing}" ${start} -1 listing)
string(REPLACE "\n" ";" lines "${listing}")

# The directory is a tree of type, id and language entries, told apart by their indentation.
set(found)
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[0-9a-f]+( +)Entry: ID: 0x([0-9a-f]+)")
        continue()
    endif()
    string(LENGTH "${CMAKE_MATCH_1}" depth)
    math(EXPR value "0x${CMAKE_MATCH_2}")
    if(depth EQUAL 3)
        set(type ${value})
    elseif(depth EQUAL 5)
        set(id ${value})
    elseif(depth EQUAL 7)
        math(EXPR language "${value}" OUTPUT_FORMAT HEXADECIMAL)
        list(APPEND found "${type}/${id}/${language}")
    endif()
endforeach()

set(expected 3/1/0x409 3/2/0x409 3/3/0x409 3/4/0x409 3/5/0x409 3/6/0x409 3/7/0x409 14/101/0x409 16/1/0x409 24/1/0x409)
if(NOT found STREQUAL expected)
    message(FATAL_ERROR "The resources of ${PROGRAM} are ${found}; expected ${expected}")
endif()
file(TOUCH "${STAMP}")
