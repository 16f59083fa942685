#pragma once
// What a drop on the tree asks for, and the statement that moves a branch of
// hierarchical codes: the pieces of the move a test reads without a drag.

#include <Qt>

#include <string>

namespace zor::tree {

extern const char* const kSoloIBCustomDataSet;
extern const char* const kSinNombreDeTabla;
// A drop onto the dragged node itself or onto one of its descendants.
extern const char* const kMoverDentroDeSiMismo;
// An incremental key with no free number between its neighbours.
extern const char* const kSinNumeroLibre;

// No modifier: under the target; Ctrl alone: beside it; anything else:
// nothing.
enum class DropAction { Debajo, AlLado, Nada };
DropAction AccionDeSoltar(Qt::KeyboardModifiers modifiers);

// Rewrites the key of a branch: parameters new prefix, old prefix length
// (twice), the branch's key, the branch's key and separator. Only the key
// itself and the keys that start with it and the separator match, so "_"
// or "%" in a code match nothing else and a quote needs no escaping.
std::string SentenciaMoverCodigos(const std::string& table, const std::string& keyField, int keySize);

}  // namespace zor::tree
