#pragma once

#include <libxml/tree.h>

// Our files never declare entities. A declared entity would reach the
// readers without being validated (libxml2 does not validate what an entity
// reference stands for) and its references can blow up to any size, so every
// reader refuses a document whose DOCTYPE declares one, general or parameter.
bool DeclaresEntities(xmlDocPtr document);
