#pragma once

// The editor control's headers use Qt's keywords, which this build switches off.

#include <QAbstractScrollArea>

#define signals Q_SIGNALS
#define slots Q_SLOTS

#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexercustom.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

#undef signals
#undef slots
