// SPDX-License-Identifier: MIT
'use strict'

// The page scripts' one style: declarations with const or let, never var, and
// no semicolon ending a statement. A semicolon may stand in a for (;;) header,
// and first on a line, where it keeps a line that starts with ( [ or ` from
// continuing the statement before it.
//
// Usage: node check_js_style.js FILE_OR_DIRECTORY...  (a directory is read for
// its .js files, its subdirectories too). Prints each fault as file:line: text
// and exits with 1 if there is any.
const fs = require('node:fs')
const path = require('node:path')

// After one of these (or at the start) a slash begins a regular expression
// rather than a division.
const BEFORE_REGEX = new Set(['', '(', ',', '=', ':', '[', '!', '&', '|', '?', '{', '}', ';', '+', '-', '*', '%', '<', '>', '~', '^'])

// The faults of one script's text, each { line, message }.
function faultsIn(text) {
  const faults = []
  let line = 1
  let i = 0
  // The last significant character, to tell a regular expression from a division.
  let last = ''
  // Whether nothing but blanks came before on this line.
  let lineStart = true
  // Open parentheses; forDepth holds the depths at which a for header opened.
  let depth = 0
  const forDepths = []
  let afterFor = false
  // Open template literals' ${ depths, to know where a template resumes.
  const templateBraces = []
  let braces = 0

  const skipString = (quote) => {
    i++
    while (i < text.length && text[i] !== quote) {
      if (text[i] === '\\') i++
      else if (text[i] === '\n') line++
      i++
    }
    i++
  }
  // Reads a template from after its ` (or after the } closing a ${...}) to its
  // end or to the next ${.
  const skipTemplate = () => {
    while (i < text.length) {
      const c = text[i]
      if (c === '\\') {
        i += 2
        continue
      }
      if (c === '\n') line++
      if (c === '`') {
        i++
        return
      }
      if (c === '$' && text[i + 1] === '{') {
        i += 2
        templateBraces.push(braces)
        braces++
        return
      }
      i++
    }
  }

  while (i < text.length) {
    const c = text[i]
    if (c === '\n') {
      line++
      lineStart = true
      i++
      continue
    }
    if (c === ' ' || c === '\t' || c === '\r') {
      i++
      continue
    }
    if (c === '/' && text[i + 1] === '/') {
      while (i < text.length && text[i] !== '\n') i++
      continue
    }
    if (c === '/' && text[i + 1] === '*') {
      const end = text.indexOf('*/', i + 2)
      const stop = end === -1 ? text.length : end + 2
      for (let j = i; j < stop; j++) if (text[j] === '\n') line++
      i = stop
      continue
    }
    const wasLineStart = lineStart
    lineStart = false
    if (c === '\'' || c === '"') {
      skipString(c)
      last = 'a'
      continue
    }
    if (c === '`') {
      i++
      skipTemplate()
      last = 'a'
      continue
    }
    if (c === '/' && BEFORE_REGEX.has(last)) {
      i++
      let inClass = false
      while (i < text.length && text[i] !== '\n' && (inClass || text[i] !== '/')) {
        if (text[i] === '\\') i++
        else if (text[i] === '[') inClass = true
        else if (text[i] === ']') inClass = false
        i++
      }
      i++
      while (/[a-z]/.test(text[i] || '')) i++
      last = 'a'
      continue
    }
    if (/[A-Za-z_$]/.test(c)) {
      let end = i
      while (end < text.length && /[\w$]/.test(text[end])) end++
      const word = text.slice(i, end)
      if (word === 'var' && last !== '.') {
        faults.push({ line, message: 'var declaration (use const or let)' })
      }
      afterFor = word === 'for'
      i = end
      last = 'a'
      continue
    }
    if (c === '(') {
      depth++
      if (afterFor) forDepths.push(depth)
    } else if (c === ')') {
      if (forDepths.at(-1) === depth) forDepths.pop()
      depth--
    } else if (c === '{') {
      braces++
    } else if (c === '}') {
      braces--
      if (templateBraces.length > 0 && templateBraces.at(-1) === braces) {
        templateBraces.pop()
        i++
        skipTemplate()
        last = 'a'
        continue
      }
    } else if (c === ';' && forDepths.length === 0 && !wasLineStart) {
      faults.push({ line, message: 'semicolon ending a statement' })
    }
    afterFor = false
    last = c
    i++
  }
  return faults
}

function scriptsIn(target) {
  if (!fs.statSync(target).isDirectory()) return [target]
  return fs.readdirSync(target, { withFileTypes: true })
    .sort((a, b) => a.name.localeCompare(b.name))
    .flatMap((entry) => {
      const full = path.join(target, entry.name)
      if (entry.isDirectory()) return scriptsIn(full)
      return entry.name.endsWith('.js') ? [full] : []
    })
}

function main(targets) {
  const files = targets.flatMap(scriptsIn)
  let count = 0
  for (const file of files) {
    for (const fault of faultsIn(fs.readFileSync(file, 'utf8'))) {
      console.error(`${file}:${fault.line}: ${fault.message}`)
      count++
    }
  }
  if (files.length === 0) {
    console.error('no scripts to check')
    return 1
  }
  console.log(`${files.length} scripts checked, ${count} faults`)
  return count === 0 ? 0 : 1
}

if (require.main === module) {
  process.exitCode = main(process.argv.slice(2))
}

module.exports = { faultsIn }
