#pragma once

// The model checks and the radio identity are methods of CUfApp (common/UfApp.h), defined in ModelChecks.cpp.

// The firmware number of the identity record last parsed (characters 6 to 8 of its firmware text).
extern int g_nIdentityNumber;

// File model codes of CUfApp::GetFileModelCode.
inline constexpr int kFileModelTemplate = 50;
