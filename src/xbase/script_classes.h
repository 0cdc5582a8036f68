#pragma once
#include "xbase/script_runtime.h"

// Classes that scripts build at run time (XACLASS():New(name, parent), AddData, AddMethod,
// AddComponent, Create, Instance). A method is a script function; inside it "::" and Self are
// the instance that received the message.
namespace tivra::xbase {

Value classBuilder(Runtime &runtime);

} // namespace tivra::xbase
