/*
 * Defines a free function that returns the constant 857.
 */
#include "Window.h"
int  Width( ) {return 857;}
