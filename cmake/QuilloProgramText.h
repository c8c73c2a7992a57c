// Included first into every source of the program in the test build: its
// functions go to a section of their own, so that the run-time check of the
// write door (tests/common/WriteCheck.cpp) tells the program's code from the
// tests' by the address of a frame.
#if defined(__clang__)
#pragma clang section text = "quillo_program_text"
#endif
