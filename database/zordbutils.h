#pragma once
// The database routines every layer above uses: connection texts and
// identifiers, server information, client components, stored procedures,
// dataset utilities.

#include "zordbcomponents.h"
#include "zordatasetutils.h"
#include "zordbidentifiers.h"
#include "zorprocedures.h"
#include "zorserverinfo.h"
