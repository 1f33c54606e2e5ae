#pragma once

// XML, and JSON seen as XML, read as events. Start with TQzSAXParser, or give TQzSAXXMLReader handlers of your own.

#include "xml/sax/Attributes.h"
#include "xml/sax/Errors.h"
#include "xml/sax/Handlers.h"
#include "xml/sax/JSONReader.h"
#include "xml/sax/Namespaces.h"
#include "xml/sax/Parser.h"
#include "xml/sax/XMLReader.h"
