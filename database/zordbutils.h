#pragma once
// The database routines every layer above uses: connection texts and
// identifiers, server information, client components, stored procedures,
// the condition evaluator and the filter by example.

#include "zorcondition.h"
#include "zordbcomponents.h"
#include "zordbidentifiers.h"
#include "zorfilter.h"
#include "zorprocedures.h"
#include "zorserverinfo.h"
