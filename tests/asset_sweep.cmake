# The missing-asset sweep (tests/app/MissingAssetSweepTest.cpp): every shipped resource taken away
# in turn, the real program run headless on what is left. Its own entry, in every build (the
# sanitizer build included), so that it runs once with the cores it uses (four programs at a time)
# and a limit that fits the sanitizer build; inside the whole suite's entries it skips itself.
add_test(NAME asset_sweep COMMAND $<TARGET_FILE:slingslice_tests> --gtest_filter=MissingAssetSweep.*)
set_tests_properties(asset_sweep PROPERTIES ENVIRONMENT "SLINGSLICE_ASSET_SWEEP=1" PROCESSORS 4 TIMEOUT 900)
