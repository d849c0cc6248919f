// SPDX-License-Identifier: MIT
'use strict'

// The page scripts' style check finds a var and a statement's semicolon, and
// takes what only looks like one: a for header, a leading semicolon, strings,
// templates, comments and regular expressions.
const test = require('node:test')
const assert = require('node:assert/strict')
const fs = require('node:fs')
const os = require('node:os')
const path = require('node:path')
const { spawnSync } = require('node:child_process')
const { faultsIn } = require('./check_js_style.js')

const lines = (text) => faultsIn(text).map((fault) => fault.line)

test('a var or a statement-ending semicolon is a fault, on its line', () => {
  const cases = [
    ['var declaration', 'const a = 1\nvar b = 2\n', [2]],
    ['var in a for header', 'for (var i = 0; i < 2; i++) {}\n', [1]],
    ['semicolon after a statement', "const a = 1\nf(a);\n", [2]],
    ['semicolon between statements', 'a = 1; b = 2\n', [1]],
    ['semicolon after a template', 'const a = `x`;\n', [1]],
    ['semicolon after a template with a nested one', 'f(`${a}${`${b}`}`);\n', [1]],
    ['semicolon after a regular expression', 'const r = /a;b/;\n', [1]],
    ['line count kept across a block comment', '/*\n\n*/\nvar a\n', [4]]
  ]
  for (const [name, text, expected] of cases) {
    assert.deepEqual(lines(text), expected, name)
  }
})

test('what only looks like a var or a semicolon is no fault', () => {
  const cases = [
    ['for header', 'for (let i = 0; i < 2; i++) {}\n'],
    ['for header with a call inside', 'for (let i = f(a, b); i < g(); i++) {}\n'],
    ['leading semicolon', ';(function () {})()\n'],
    ['strings', "const a = 'x; var y'\nconst b = \"var; \\\" ;\"\n"],
    ['template', 'const a = `var; ${b}`\n'],
    ['template text after an expression', 'const a = `${b} var; x`\n'],
    ['comments', '// var a;\n/* var b; */\n'],
    ['regular expression', 'assert.match(a, /^var;$/)\n'],
    ['division', 'const a = b / c / d\n'],
    ['property named var', 'a.var = 1\n']
  ]
  for (const [name, text] of cases) {
    assert.deepEqual(lines(text), [], name)
  }
})

test('the command fails on a planted var and passes on the scripts without it', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'js-style-'))
  try {
    fs.mkdirSync(path.join(dir, 'test'))
    fs.writeFileSync(path.join(dir, 'good.js'), ';(function () {\n  const a = 1\n})()\n')
    const planted = path.join(dir, 'test', 'planted.js')
    fs.writeFileSync(planted, 'const a = 1\n')
    const run = () => spawnSync(process.execPath, [path.join(__dirname, 'check_js_style.js'), dir],
      { encoding: 'utf8' })
    assert.equal(run().status, 0)
    fs.writeFileSync(planted, 'const a = 1\nvar b = 2\n')
    const failed = run()
    assert.equal(failed.status, 1)
    assert.match(failed.stderr, /planted\.js:2: var declaration/)
  } finally {
    fs.rmSync(dir, { recursive: true, force: true })
  }
})
