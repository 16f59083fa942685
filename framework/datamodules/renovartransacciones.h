#pragma once
// A program that sits open all day must not hold the server's oldest active
// transaction from its login: while it does, the server collects no garbage
// for any user of the database. Every so often, while the program is idle,
// each read-write transaction on the connection is ended or started again.

namespace zor {

class TZorDB;

// The connection's own read-write transaction (the default queries') is
// committed when active: its callers commit what they write, so what is
// left is reading, or writing a caller forgot, which a commit keeps. Every
// other transaction on the connection (those of the forms, the main window,
// the dialogs) is renewed (FbTransaction::Renew) unless it has uncommitted
// work or a dataset is editing on it. Failures are traced: a lost
// connection is the user's business when he next works with the data.
void RenovarTransaccionesInactivas(TZorDB& sesion);

}  // namespace zor
