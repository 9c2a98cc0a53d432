/*
 * Tells whether a document's internal DTD subset declares any general or parameter entity.
 */
#include "XmlEntities.h"

#include <libxml/hash.h>
#include <libxml/valid.h>

bool DeclaresEntities(xmlDocPtr document)
{
    const xmlDtdPtr subset = xmlGetIntSubset(document);
    if (!subset)
        return false;
    // A missing table counts as zero entries.
    const auto count = [](void *table) { return table ? xmlHashSize(static_cast<xmlHashTablePtr>(table)) : 0; };
    return count(subset->entities) > 0 || count(subset->pentities) > 0;
}
