#pragma once
// The database routines every layer above uses: connection texts and
// identifiers, server information, client components, stored procedures,
// table and procedure metadata, the condition evaluator and the filter by
// example, the SELECT analysis entry, the update writer, the debugging
// notes, the dataset utilities, the text template expander, and queries,
// memory tables and datasets made from SQL.

#include "database/actualizarfichero.h"
#include "database/getexcelpath.h"
#include "database/parseselect.h"
#include "database/registradepuracion.h"
#include "database/zorcondition.h"
#include "database/zorcreardatasetdesql.h"
#include "database/zorcrearmemtab.h"
#include "database/zordatasetutils.h"
#include "database/zordbcomponents.h"
#include "database/zordbidentifiers.h"
#include "database/zorfilter.h"
#include "database/zoribfbdefaultvalues.h"
#include "database/zoribfbtable.h"
#include "database/zorlookupsql.h"
#include "database/zorplantilla.h"
#include "database/zorpreparequery.h"
#include "database/zorprocedures.h"
#include "database/zorserverinfo.h"
#include "database/zorstringtofieldvalue.h"
