/*
 * Defines the shared helper object, which reads the decimal separator when constructed.
 */
#include "common/UfApp.h"

CUfApp::CUfApp() : m_chDecimalSeparator(GetDecimalSeparator()) {}

CUfApp theUf;
