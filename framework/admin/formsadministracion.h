#pragma once
// The administration tools the main window's tools menu and the
// dictionary open: dictionary, form definitions, numbering series and the
// order of a report's rows.

namespace zor {

// Registers TFormDicInterno, TFormDesigner, TFormNumeracion and
// TFormProcOrdenacion with the form factory.
void RegistrarFormsAdministracion();

}  // namespace zor
