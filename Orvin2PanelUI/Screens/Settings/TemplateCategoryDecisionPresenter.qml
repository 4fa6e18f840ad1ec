import QtQuick
import Orvin2.Panel

// Asks the template loader's question, when it has one: generate the category table from the read
// template, or keep the user's own. `loader` publishes `categoryDecision` (null, or
// {"templateName", "categoryCount", "replacedCount"}) and answers applyGeneratedCategories() and
// keepCurrentCategories(); any other way of closing the card keeps the current categories.
Item {
    id: presenter
    property QtObject theme
    property QtObject loader
    readonly property var decision: loader ? loader.categoryDecision : null
    width: 0; height: 0

    onDecisionChanged: card.isPresented = decision !== null && decision !== undefined

    OrvinDialogCard {
        id: card
        objectName: "templateDecisionDialog"
        theme: presenter.theme
        title: presenter.decision ? "Generate categories from \u201C" + presenter.decision.templateName + "\u201D?" : ""
        message: "The template is loaded either way \u2014 its routing sources and its tracks stay available. This is only about the category table."
        buttons: presenter.decision
                 ? [{ label: "Generate " + presenter.decision.categoryCount + " Categories", role: "standard", isDefault: false,
                      action: () => presenter.loader.applyGeneratedCategories() },
                    { label: "Keep My " + presenter.decision.replacedCount + " Categories", role: "cancel", isDefault: false,
                      action: () => presenter.loader.keepCurrentCategories() }]
                 : []
        // An answer clears the question first, so this second keep finds nothing pending.
        onIsPresentedChanged: if (!isPresented && presenter.loader) presenter.loader.keepCurrentCategories()
    }
}
