import QtQuick

// Keeps the item that has the keyboard's focus inside a scrolling view in
// sight: when focus moves to an item of the view's content that lies wholly
// or partly outside the view, the view scrolls just far enough to show it,
// with its focus ring.
QtObject {
    id: keeper

    required property Flickable view
    // Room for the focus ring around the item.
    property real margin: 6

    function holds(item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor === view.contentItem)
                return true
        }
        return false
    }

    function reveal(item) {
        if (!item || !view.visible || !holds(item))
            return
        const top = item.mapToItem(view.contentItem, 0, 0).y - margin
        const bottom = top + item.height + 2 * margin
        const first = view.originY
        const last = Math.max(first, view.originY + view.contentHeight - view.height)
        if (top < view.contentY)
            view.contentY = Math.max(first, top)
        else if (bottom > view.contentY + view.height)
            view.contentY = Math.min(last, bottom - view.height)
    }

    readonly property Connections focusWatch: Connections {
        target: keeper.view.Window.window
        function onActiveFocusItemChanged() { keeper.reveal(keeper.view.Window.activeFocusItem) }
    }
}
