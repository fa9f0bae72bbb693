// Reads or creates the history machine key on Linux, where Windows PowerShell is not there
// to do it. The contract is the one of the built-in PowerShell script: standard input holds
// {"path": "<key file>"}, standard output gets the 32 key bytes in standard base64 without a
// line end, and the exit code is 0 on success and 1 on any failure. Failures print a short
// reason to standard error, never key material.

#include "platform/posix/history_key_file.h"

#include <nlohmann/json.hpp>
#include <sodium.h>

#include <chrono>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

int main()
{
    try {
        const std::string request((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        const nlohmann::json parsed = nlohmann::json::parse(request);
        const std::string path = parsed.at("path").get<std::string>();
        if (path.empty())
            throw std::runtime_error("The key path is empty");

        const platform::DpapiProtector protector = platform::historyKeyProtector();
        const platform::Bytes key = platform::obtainHistoryKey(
            path, protector, [] { std::this_thread::sleep_for(platform::kHistoryKeyRetryPause); });

        std::string text(sodium_base64_encoded_len(key.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64(text.data(), text.size(), key.data(), key.size(), sodium_base64_VARIANT_ORIGINAL);
        text.resize(text.find('\0'));
        std::cout << text << std::flush;
        return std::cout ? 0 : 1;
    } catch (const nlohmann::json::exception&) {
        std::cerr << "The request is not {\"path\": text}\n";
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
    }
    return 1;
}
