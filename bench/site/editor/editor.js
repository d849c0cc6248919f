// SPDX-License-Identifier: MIT
// The Monaco editor, as npm ships it (min/vs, served under /editor/vs/),
// holding a long Python file built the same on every load, which the in-use
// benchmark measures (../measure.js): the editor scrolls itself, and takes
// the typing at its cursor.
(function () {
  'use strict'
  const FUNCTIONS = 50

  function source () {
    const lines = ['"""Invoices, their lines and the reports made of them."""', '',
      'import dataclasses', 'import datetime', '']
    for (let n = 0; n < FUNCTIONS; n++) {
      lines.push('', `def invoice_total_${n}(lines, discount=${n % 7} / 100):`,
        `    """The total of invoice ${n}, its discount taken off."""`,
        '    total = 0', '    for line in lines:',
        `        if line.quantity > ${n % 5}:`,
        '            total += line.quantity * line.unit_price',
        '        else:', '            total += line.unit_price',
        `    return round(total * (1 - discount), ${n % 3 + 1})`)
    }
    return lines.join('\n') + '\n'
  }

  window.require.config({ paths: { vs: '/editor/vs' } })
  window.require(['vs/editor/editor.main'], function () {
    const editor = window.monaco.editor.create(document.getElementById('editor'), {
      value: source(), language: 'python', automaticLayout: true, minimap: { enabled: true }
    })
    const end = () => editor.getScrollHeight() - editor.getLayoutInfo().height
    editor.setPosition({ lineNumber: 5, column: 1 })
    window.measureInUse({
      position: () => editor.getScrollTop(),
      end,
      scrollBy: (dy) => editor.setScrollTop(editor.getScrollTop() + dy),
      top: () => editor.setScrollTop(0),
      onScroll: (listener) => editor.onDidScrollChange(listener),
      typing: editor.getDomNode().querySelector('textarea')
    })
  })
})()
