/*
 * Builds a view's content from the interface file named after its class. The content is pinned
 * edge to edge by a layout with no margins or spacing.
 */
#include "shared/localization/BaseNibView.h"

#include "shared/localization/NibLoader.h"

#include <QVBoxLayout>

namespace lumetta {

BaseNibView::BaseNibView(const QMetaObject& type, QWidget* parent)
    : QWidget(parent)
{
    loadViewFromNib(type);
}

BaseNibView::~BaseNibView() = default;

void BaseNibView::loadViewFromNib(const QMetaObject& type)
{
    // Clear: nothing of this view itself is painted, only its content.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground, true);

    // Created with this view as its parent; after release(), its deletion is left to Qt's
    // parent-child ownership.
    std::unique_ptr<QWidget> content = NibLoader::instantiate(NibLoader::unqualifiedClassName(type), this);
    if (!content)
        return;
    auto* pin = new QVBoxLayout(this);
    pin->setContentsMargins(0, 0, 0, 0);
    pin->setSpacing(0);
    content_ = content.release();
    pin->addWidget(content_);
}

} // namespace lumetta
