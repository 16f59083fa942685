#pragma once
// The database routines every layer above uses: connection texts and
// identifiers, server information, client components, stored procedures,
// table and procedure metadata, the condition evaluator and the filter by
// example, the SELECT analysis entry, the update writer, the debugging
// notes, the dataset utilities, the text template expander, and queries,
// memory tables and datasets made from SQL.

#include "actualizarfichero.h"
#include "getexcelpath.h"
#include "parseselect.h"
#include "registradepuracion.h"
#include "zorcondition.h"
#include "zorcreardatasetdesql.h"
#include "zorcrearmemtab.h"
#include "zordatasetutils.h"
#include "zordbcomponents.h"
#include "zordbidentifiers.h"
#include "zorfilter.h"
#include "zoribfbdefaultvalues.h"
#include "zoribfbtable.h"
#include "zorlookupsql.h"
#include "zorplantilla.h"
#include "zorpreparequery.h"
#include "zorprocedures.h"
#include "zorserverinfo.h"
#include "zorstringtofieldvalue.h"
