/*
 * A nesting counter is shared by every TLongWork. Only the outermost one calls Begin and End on
 * the installed presenter, and Tick passes through only while some work is alive.
 */
#include "LongWork.h"

namespace {

ILongWorkPresenter *presenter = nullptr;
int depth = 0;

} // namespace

void SetLongWorkPresenter(ILongWorkPresenter *newPresenter)
{
    presenter = newPresenter;
}

TLongWork::TLongWork(const QString &text, TShow show)
{
    if (depth++ == 0 && presenter)
        presenter->Begin(text, show == AtOnce);
}

TLongWork::~TLongWork()
{
    if (--depth == 0 && presenter)
        presenter->End();
}

void TLongWork::Tick()
{
    if (depth > 0 && presenter)
        presenter->Tick();
}
