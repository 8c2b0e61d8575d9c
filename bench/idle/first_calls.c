// Linked into an instrumented build of telvoy by bench/idle/order.py (clang's
// -finstrument-functions-after-inlining calls __cyg_profile_func_enter at the
// start of every function that was not inlined). It records each function of
// the program the first time it runs, in that order, as its address in the
// executable file, and writes them, one hexadecimal address a line, to
// $TELVOY_ORDER_DIR/telvoy.<pid>.order: every second while the program runs
// and once more as it exits. Without TELVOY_ORDER_DIR it records nothing.
#define _GNU_SOURCE
#include <link.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#define NO_HOOK __attribute__((no_instrument_function))
#define SLOTS (1u << 20) // far more than the program has functions

static _Atomic(uintptr_t) seen[SLOTS]; // open addressing, never removed
static uintptr_t firstCalls[SLOTS];
static atomic_uint calls;
static uintptr_t loadBias; // where the executable was mapped
static char path[1024];
static atomic_int recording;

NO_HOOK static int findExecutable(struct dl_phdr_info* info, size_t size, void* data)
{
    (void)size;
    (void)data;
    loadBias = info->dlpi_addr; // the first object is the executable
    return 1;
}

NO_HOOK static void writeOut(void)
{
    char tmp[1100];
    snprintf(tmp, sizeof tmp, "%s.part", path);
    FILE* f = fopen(tmp, "w");
    if (!f)
        return;
    unsigned n = atomic_load(&calls);
    if (n > SLOTS)
        n = SLOTS;
    for (unsigned i = 0; i < n; ++i)
        fprintf(f, "%lx\n", (unsigned long)(firstCalls[i] - loadBias));
    fclose(f);
    rename(tmp, path);
}

NO_HOOK static void* writeEverySecond(void* unused)
{
    (void)unused;
    for (;;) {
        sleep(1);
        writeOut();
    }
    return NULL;
}

NO_HOOK __attribute__((constructor)) static void begin(void)
{
    const char* dir = getenv("TELVOY_ORDER_DIR");
    if (!dir)
        return;
    dl_iterate_phdr(findExecutable, NULL);
    snprintf(path, sizeof path, "%s/telvoy.%d.order", dir, (int)getpid());
    pthread_t writer;
    if (pthread_create(&writer, NULL, writeEverySecond, NULL) == 0)
        pthread_detach(writer);
    atomic_store(&recording, 1);
}

NO_HOOK __attribute__((destructor)) static void end(void)
{
    if (atomic_load(&recording))
        writeOut();
}

NO_HOOK void __cyg_profile_func_enter(void* fn, void* caller)
{
    (void)caller;
    if (!atomic_load_explicit(&recording, memory_order_relaxed))
        return;
    const uintptr_t address = (uintptr_t)fn;
    for (uintptr_t h = (address * 0x9E3779B97F4A7C15ull) >> 40;; ++h) {
        _Atomic(uintptr_t)* slot = &seen[h & (SLOTS - 1)];
        uintptr_t found = atomic_load_explicit(slot, memory_order_relaxed);
        if (found == address)
            return;
        if (found == 0) {
            if (atomic_compare_exchange_strong(slot, &found, address)) {
                const unsigned i = atomic_fetch_add(&calls, 1);
                if (i < SLOTS)
                    firstCalls[i] = address;
                return;
            }
            if (found == address)
                return;
        }
    }
}

NO_HOOK void __cyg_profile_func_exit(void* fn, void* caller)
{
    (void)fn;
    (void)caller;
}
