// One libFuzzer program per target of FuzzTargets.h; the build picks the target by name
// (SLINGSLICE_FUZZ_TARGET). A broken check aborts, so libFuzzer keeps the input as a crash.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzTargets.h"

#ifndef SLINGSLICE_FUZZ_TARGET
#error "SLINGSLICE_FUZZ_TARGET must name the target (prefs, table, template, namemap)"
#endif

namespace {

const fuzz::Target& ThisTarget() {
    static const fuzz::Target* target = [] {
        for (const fuzz::Target& t : fuzz::Targets())
            if (std::strcmp(t.name, SLINGSLICE_FUZZ_TARGET) == 0) return &t;
        std::fprintf(stderr, "fuzz: no target named \"%s\"\n", SLINGSLICE_FUZZ_TARGET);
        std::abort();
    }();
    return *target;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // One engine serves every input of the run (see KeepTemplateEngine).
    fuzz::KeepTemplateEngine(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Target& target = ThisTarget();
    const std::string failure = target.run(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "fuzz %s: %s\n", target.name, failure.c_str());
        std::abort();
    }
    return 0;
}
