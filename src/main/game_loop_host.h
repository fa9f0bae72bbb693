#ifndef TESSEVO_GAME_LOOP_HOST_H
#define TESSEVO_GAME_LOOP_HOST_H

/* Plain C, so that a host includes it without Qt: what a host of the scenario driver hands to
   tessevo_game_loop. Both calls come on the UI thread; the host keeps `context` valid until the
   report has been handed over. A null member is a host that does not answer that call. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TessevoGameLoopHost {
    void* context;
    int (*scenario)(void* context, int* number); /* 1: *number set; 0: none; else failed */
    int (*finish)(void* context, const char* report); /* UTF-8; 0: received; else failed */
} TessevoGameLoopHost;

#ifdef __cplusplus
}
#endif

#endif
