// SPDX-License-Identifier: MIT
// Drag regions: a press on an element marked with data-vantrel-drag-region
// asks the host to drag the window; a double click on one asks it to
// toggle maximisation.
const osName = __PALVENOR_FILL_OS_NAME__
const attribute = 'data-vantrel-drag-region'
const clickableTags = ['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY']
const clickableRoles = ['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option']

function isClickable(element) {
  if (clickableTags.includes(element.tagName)) {
    return true
  }
  const editable = element.getAttribute('contenteditable')
  if (editable !== null && editable !== 'false') {
    return true
  }
  const tabIndex = element.getAttribute('tabindex')
  if (tabIndex !== null && tabIndex !== '-1') {
    return true
  }
  return clickableRoles.includes(element.getAttribute('role'))
}

// Walks from the target outwards; the first element that decides, decides.
function isDragRegion(event) {
  for (const node of event.composedPath()) {
    if (!(node instanceof HTMLElement)) {
      continue
    }
    const value = node.getAttribute(attribute)
    if (value === null) {
      if (isClickable(node)) {
        return false
      }
      continue
    }
    if (value === 'false') {
      return false
    }
    if (value === 'deep') {
      return true
    }
    if (value === '' || value === 'true') {
      return node === event.target
    }
  }
  return false
}

let doubleClickAt = null

document.addEventListener('mousedown', (event) => {
  if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2) || !isDragRegion(event)) {
    return
  }
  if (event.detail === 2) {
    // The second press only marks the spot; its release toggles maximisation.
    if (osName === 'macos') {
      doubleClickAt = { x: event.clientX, y: event.clientY }
    }
    return
  }
  event.preventDefault()
  event.stopImmediatePropagation()
  window.__VANTREL_INTERNALS__.invoke('plugin:window|' + 'start_dragging')
})

document.addEventListener('mouseup', (event) => {
  const at = doubleClickAt
  if (
    event.button === 0 &&
    event.detail === 2 &&
    at !== null &&
    at.x === event.clientX &&
    at.y === event.clientY &&
    isDragRegion(event)
  ) {
    window.__VANTREL_INTERNALS__.invoke('plugin:window|internal_toggle_maximize')
  }
})
