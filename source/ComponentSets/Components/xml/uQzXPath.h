#pragma once

// Paths are selected with a node's SelectSingleNode and CreateNodeList. This unit is for an application that adds
// functions or collations of its own to their predicates.

#include "xml/xpath/Equation.h"
#include "xml/xpath/Function.h"
#include "xml/xpath/Registry.h"
#include "xml/xpath/Terms.h"
