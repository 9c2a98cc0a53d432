/*
 * Lets a unique_ptr free its libxml2 document through xmlFreeDoc when destroyed or reset.
 */
#pragma once

#include <libxml/tree.h>

#include <memory>

struct TOwnedXmlDocDeleter {
    void operator()(xmlDocPtr document) const { xmlFreeDoc(document); }
};

// An owned libxml2 document.
using TOwnedXmlDoc = std::unique_ptr<xmlDoc, TOwnedXmlDocDeleter>;
