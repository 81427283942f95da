/*
 * Defines one global pointer to a string literal.
 */
#include "Unit1.h"
const char* kCaption = "Konce";
