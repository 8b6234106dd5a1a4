#pragma once

#include <QMetaObject>
#include <QWidget>
#include <memory>

namespace lumetta {

// Marker of the models handed to BaseNibView subclasses; each subclass has a model of its own.
class BaseNibViewModelProtocol {
public:
    virtual ~BaseNibViewModelProtocol() = default;
};

// A view whose content is laid out in the interface file named after its class (a SorryView
// loads ":/ui/SorryView.ui"). Subclasses pass their own meta object, since the class a
// constructor runs in is not yet the final one:
//
//     SorryView::SorryView(QWidget* parent) : BaseNibView(staticMetaObject, parent) { ... }
//
// The file's top-level widget is pinned to the view's four edges, so resizing the view resizes
// it. A missing file, or one that yields no widget, leaves the view empty and clear, without a
// message. Outlets are the file's widgets, found by object name. Main thread only.
class BaseNibView : public QWidget {
    Q_OBJECT
public:
    explicit BaseNibView(const QMetaObject& type, QWidget* parent = nullptr);
    ~BaseNibView() override;

    const std::shared_ptr<const BaseNibViewModelProtocol>& data() const { return data_; }
    void setData(std::shared_ptr<const BaseNibViewModelProtocol> data) { data_ = std::move(data); }

    // Applies data(); subclasses override it. Callers set the data first.
    virtual void configure() { }

    // The loaded content, or null when nothing was loaded.
    QWidget* contentView() const { return content_; }

    // The content's widget named `name` of type T, or null.
    template <class T> T* outlet(const char* name) const
    {
        return content_ != nullptr
            ? (content_->objectName() == QLatin1String(name) ? qobject_cast<T*>(content_)
                                                             : content_->findChild<T*>(name))
            : nullptr;
    }

private:
    void loadViewFromNib(const QMetaObject& type);

    std::shared_ptr<const BaseNibViewModelProtocol> data_;
    QWidget* content_ = nullptr;
};

} // namespace lumetta
