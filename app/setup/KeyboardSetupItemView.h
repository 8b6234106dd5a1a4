#pragma once

#include "shared/localization/BaseNibView.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <optional>
#include <utility>

namespace lumetta::app {

// The state of one set-up step.
enum class KeyboardSetupItemCase {
    nutural, // no result yet: the step number shows
    error, // the step needs the user: red border and failure mark
    success, // done: success mark
};

// One step's content. Texts are localization keys, localized when the row is configured.
struct KeyboardSetupItemViewModel : BaseNibViewModelProtocol {
    QString title;
    QString titleAttributedText; // the part of the title shown in bold; empty for none
    std::optional<QString> description; // the red explanation; none hides it
    std::optional<QString> rightImageName; // none leaves the image as laid out
    QString itemNumber;
    KeyboardSetupItemCase leftCase = KeyboardSetupItemCase::nutural;

    KeyboardSetupItemViewModel(QString title, QString titleAttributedText, std::optional<QString> description,
        std::optional<QString> rightImageName, QString itemNumber, KeyboardSetupItemCase leftCase)
        : title(std::move(title))
        , titleAttributedText(std::move(titleAttributedText))
        , description(std::move(description))
        , rightImageName(std::move(rightImageName))
        , itemNumber(std::move(itemNumber))
        , leftCase(leftCase)
    {
    }
};

// One numbered step of the keyboard set-up screen, laid out in "KeyboardSetupItemView.ui": a card
// with a number badge (or a success or failure mark), the step text with an optional bold part,
// an optional red explanation and an image at the right.
//
// Set a KeyboardSetupItemViewModel as data() and call configure(); other data is ignored.
// Main thread only.
class KeyboardSetupItemView : public BaseNibView {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 10;
    static constexpr double borderWidth = 2;
    static constexpr int highlightPixelSize = 20;

    explicit KeyboardSetupItemView(QWidget* parent = nullptr);
    ~KeyboardSetupItemView() override;

    void configure() override;

    // The range of the title to show in bold: the first case-insensitive occurrence of
    // `highlight`, as (start, length); none for an empty or absent highlight.
    static std::optional<std::pair<qsizetype, qsizetype>> highlightRange(
        const QString& title, const QString& highlight);

    QColor borderColor() const { return borderColor_; }

    // The laid-out parts.
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* descriptionLabel() const { return descriptionLabel_; }
    QWidget* numberContainerView() const { return numberContainerView_; }
    QLabel* numberLabel() const { return numberLabel_; }
    QLabel* rightImageView() const { return rightImageView_; }
    QLabel* successImageView() const { return successImageView_; }
    QLabel* failImageView() const { return failImageView_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor borderColor_ = Qt::transparent;
    QLabel* titleLabel_;
    QLabel* descriptionLabel_;
    QWidget* numberContainerView_;
    QLabel* numberLabel_;
    QLabel* rightImageView_;
    QLabel* successImageView_;
    QLabel* failImageView_;
};

// Lets the set-up screens' interface files name KeyboardSetupItemView. Idempotent.
void registerSetupNibClasses();

} // namespace lumetta::app
