/*
 * Hands out a newly made ClipvaleRepository by value at each call.
 */
#include "repository_object.h"

#include "site/clipvale_repository.h"

namespace tideglass::ui {

ClipvaleRepository RepositoryObject::repository() const
{
    return {};
}

} // namespace tideglass::ui
