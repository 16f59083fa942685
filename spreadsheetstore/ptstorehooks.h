#pragma once
// The store's side of the changed points in the spreadsheet layer's readers
// and writers: what the xlsx (and ods) reader and writer call when a
// workbook carries boPassThrough. Hand these to the reader and writer.

#include "platform/spreadsheet/passthrough.h"

namespace zor {

sheet::OOXMLPassThrough& PTStoreHooksOOXML();
sheet::OpenDocPassThrough& PTStoreHooksOpenDoc();

}  // namespace zor
