// The type checker: types, unification, kinds, predicates, instances and
// dictionaries, inference, the type-checking phase and the built-in types.
#pragma once

#include "storage/storage.h"

void typeControl(Control code);

// Kind checking and the entry of instances, which static analysis calls, are
// declared in static/static.h.

// The "Type checking" phase of a load, and the expression at the prompt.
void typeChecking();
Cell typeCheckExp();

// True when the scheme is exactly the given type (String, Dialogue).
bool isExactType(Cell scheme, Cell type);

// The dictionary of the instance of Monad at the list constructor, or -1.
int listMonadDict();

// Built-in types and constructors, made at INSTALL (with the constructors of
// storage.h), and the prelude's entries looked up at PRELUDE (NIL when absent).
struct Builtins {
  Cell typeBool;
  Cell typeInt, typeFloat, typeChar, typeString;
  Cell typeRequest, typeResponse, typeIOError, typeDialogue;
  Cell nameReadFile, nameWriteFile, nameAppendFile, nameReadChan, nameAppendChan;
  Cell nameEcho, nameGetArgs, nameGetProgName, nameGetEnv;
  Cell nameSuccess, nameStr, nameFailure, nameStrList;
  Cell nameWriteError, nameReadError, nameSearchError, nameFormatError, nameOtherError;
  Cell classNum, nameFromInteger;
  Cell classMonad, classMonad0, nameResult, nameBind, nameZero;
};
extern Builtins builtins;
