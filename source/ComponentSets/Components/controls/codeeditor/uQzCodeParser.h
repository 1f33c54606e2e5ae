#pragma once

// What the code editor knows of a language, and what tokenizers are built from.

#include "controls/codeeditor/parser/DrawInfo.h"
#include "controls/codeeditor/parser/HighlightSettings.h"
#include "controls/codeeditor/parser/LangParser.h"
#include "controls/codeeditor/parser/MethodDescription.h"
