#pragma once

#include "keyboard/common/AssistServices.h"
#include "keyboard/common/HostTextEdit.h"
#include "keyboard/common/KeyboardButton.h"
#include "keyboard/common/KeyboardShowable.h"
#include "keyboard/common/SuggestionContentViewOutputProtocol.h"
#include "keyboard/suggestions/CategoryContainerCellOutput.h"
#include "keyboard/suggestions/CollectionView.h"
#include "keyboard/suggestions/SuggestionCategoryCellModel.h"
#include "keyboard/suggestions/SuggestionResultCellModel.h"
#include "platform/runtime/Timer.h"
#include "shared/localization/BaseNibView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace lumetta {

// The assistant panel. setUserText() starts an assist run: the panel shows shimmering
// placeholders, fetches the writing features, asks for suggestions for the text in the first
// feature, and lists them under a strip of feature chips. Tapping a chip asks again in that
// feature (with the text now in the field); tapping a suggestion writes it into the host field
// in place of the captured text and types it into the title line, one character every 0.06 s;
// tapping it again puts the user's own text back. Failures and empty answers switch the host
// to a status panel (sorry, nothingRise, connection).
//
// The strip does not change until the collection view is reloaded: a feature list that
// arrives is shown with the suggestions that follow it. Answers that overlap are each shown
// when they arrive, so the last one wins. Placeholders are not tappable.
//
// Loads "SuggestionContentView.ui". Completions hold the panel weakly; the typing timer stops
// with the panel. Main thread (checked at the entry points in debug builds).
class SuggestionContentView : public BaseNibView,
                              public CategoryContainerCellOutput,
                              public CollectionViewDataSource {
    Q_OBJECT
    Q_INTERFACES(lumetta::CategoryContainerCellOutput)
public:
    static constexpr Seconds typingInterval { 0.06 };
    static constexpr double spacing = 7;
    static constexpr QMarginsF insets { 0, 0, 0, 8 }; // left, top, right, bottom
    static constexpr double stripHeight = 50;

    // The keyboard passes nothing (AssistServices::shared()); tests pass their own.
    explicit SuggestionContentView(
        AssistServices services = AssistServices::shared(), QWidget* parent = nullptr);
    ~SuggestionContentView() override;

    // The host: must implement both KeyboardShowable and SuggestionContentViewOutputProtocol
    // (through Q_INTERFACES), else the panel has none. Held weakly.
    void setDelegate(QObject* delegate);
    QObject* delegate() const;

    // Starts an assist run on `text`, which `edit` locates in the host field (HostTextEdit::
    // capture at the assistant button's tap): applying a suggestion replaces exactly that text.
    void setUserText(const QString& text, HostTextEdit edit);
    // The same with nothing captured: a suggestion replaces the field only when the field holds
    // exactly `text`, else it goes in at the cursor.
    void setUserText(const QString& text);

    // Restarts the run's requests with the text now in the field.
    void didTapRefreshButton();
    // Returns to the keyboard.
    void didTapShowKeyboard();
    void didSelectCategory(const IndexPath& indexPath, const SuggestionCategoryCellModels& data) override;

    // The state of the run.
    const SuggestionCategoryCellModels& categoryData() const { return categoryData_; }
    const SuggestionResultCellModels& resultData() const { return resultData_; }
    const std::optional<QString>& userPreDefinedText() const { return userPreDefinedText_; }
    const std::optional<QString>& selectedCategory() const { return selectedCategory_; }
    const std::optional<QString>& selectedText() const { return selectedText_; }
    bool isInitalRequest() const { return isInitalRequest_; }
    const std::shared_ptr<Timer>& timer() const { return timer_; }
    const HostTextEdit& hostTextEdit() const { return edit_; }

    // Outlets (null only when the interface file is missing).
    QWidget* toolbarView() const { return toolbarView_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QAbstractButton* refreshButton() const { return refreshButton_; }
    KeyboardButton* keyboardButton() const { return keyboardButton_; }
    CollectionView* collectionView() const { return collectionView_; }

    // A suggestion row's height for `title` in a collection view `width` wide: the title laid
    // out in the system font of 17 wrapped at width - 28; 36 when that is under 38, else that
    // plus 16.
    static double resultRowHeight(const QString& title, double width);

    int numberOfSections(const CollectionView& view) const override;
    int numberOfItems(const CollectionView& view, int section) const override;
    QWidget* cellForItem(CollectionView& view, const IndexPath& indexPath) override;
    QSizeF sizeForItem(const CollectionView& view, const IndexPath& indexPath) const override;
    void didSelectItem(CollectionView& view, const IndexPath& indexPath) override;

private:
    void applyAppearance();
    void reload();
    void reloadCollectionView();
    void showOnHost(const KeyboardPanelState& state);
    // The answer's envelope, printed when asked; false, with the sorry panel shown, for a failed
    // request.
    template <class T> bool answered(const ServiceResult<T>& result);
    void categoriesArrived(ServiceResult<AssistServices::Categories> result);
    void requestSuggestions(const QString& feature, const QString& text);
    void suggestionsArrived(ServiceResult<AssistServices::Suggestions> result);
    void didSelectResult(int item);
    void apply(const QString& text);
    void typeNextCharacter();
    void stopTyping();

    AssistServices services_;
    WeakDelegate<KeyboardShowable> showable_;
    WeakDelegate<SuggestionContentViewOutputProtocol> output_;

    SuggestionCategoryCellModels categoryData_;
    SuggestionResultCellModels resultData_;
    std::optional<QString> userPreDefinedText_;
    std::optional<QString> selectedCategory_;
    std::optional<QString> selectedText_;
    bool isInitalRequest_ = true;
    HostTextEdit edit_;

    std::shared_ptr<Timer> timer_;
    QStringList typing_; // the applied text's characters (grapheme clusters)
    int typed_ = 0;

    QPointer<QWidget> toolbarView_;
    QPointer<QLabel> titleLabel_;
    QPointer<QAbstractButton> refreshButton_;
    QPointer<KeyboardButton> keyboardButton_;
    QPointer<CollectionView> collectionView_;
};

} // namespace lumetta
