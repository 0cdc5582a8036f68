#pragma once

// The document-number checks, the text converters and the waits, by name for scripts and
// report templates.
namespace tivra {

class FunctionRegistry;

void registerDocumentNumberFunctions(FunctionRegistry &registry);

} // namespace tivra
