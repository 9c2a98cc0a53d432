#pragma once

#include <QString>

#include <exception>

// The text a message box shows for an exception that ended an action. Our
// own error classes (Exception and those derived from the standard ones, such
// as the ini and list errors) carry a message meant for the user and give it.
// The standard library's own exceptions carry a text meant for developers
// ("std::bad_alloc", "basic_string::_M_create"), which never reaches a user:
// a lack of memory gives the translated "There was not enough memory to
// complete the operation.", any other the translated "The operation was
// ended by an unexpected error.".
QString ExceptionText(const std::exception &error);
