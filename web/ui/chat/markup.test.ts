import { describe, expect, it } from 'vitest'
import { composerMarkup, formatChatMarkup } from './markup'

const BULLET_DIV = '<div style="padding-left:1.1em;text-indent:-1.1em">'

describe('formatChatMarkup', () => {
  it.each([
    ['plain text', 'hello', 'hello'],
    ['shortest bold runs', '**a** and **b**', '<strong>a</strong> and <strong>b</strong>'],
    ['shortest italic runs', '_a_ and _b_', '<em>a</em> and <em>b</em>'],
    ['bold then italic', '**a** _b_', '<strong>a</strong> <em>b</em>'],
    ['italic inside bold', '**a _b_**', '<strong>a <em>b</em></strong>'],
    ['an unclosed bold', '**open', '**open'],
    ['a closed run before an unclosed one', '**a** **b', '<strong>a</strong> **b'],
    ['four asterisks only', '****', '****'],
    ['a typed tag', '<b>x</b>', '&lt;b&gt;x&lt;/b&gt;'],
    ['a typed tag inside bold', '**<i>x</i>**', '<strong>&lt;i&gt;x&lt;/i&gt;</strong>'],
    ['ampersands and quotes', 'a & "b"', 'a &amp; &quot;b&quot;'],
    ['lines', 'one\ntwo', 'one<br>two'],
    ['an empty middle line', 'one\n\ntwo', 'one<br><br>two'],
    ['a bullet after text', 'before\n• item', `before<br>${BULLET_DIV}• item</div>`],
    ['marks inside a bullet', '• **a** <x>', `${BULLET_DIV}• <strong>a</strong> &lt;x&gt;</div>`],
    [
      'bullets followed by text',
      '• one\n• two\nafter',
      `${BULLET_DIV}• one</div>${BULLET_DIV}• two</div>after`,
    ],
    ['an empty line after a bullet', '• one\n\nafter', `${BULLET_DIV}• one</div><br>after`],
    ['a bullet sign not at the start', ' • no', ' • no'],
    ['a bullet sign without its space', '•no', '•no'],
    ['nothing', '', ''],
  ])('%s', (_name, text, html) => {
    expect(formatChatMarkup(text)).toBe(html)
  })

  it.each([
    '<img src=x onerror="alert(1)">',
    '<script>alert(1)</script>**x**',
    '**<a href="javascript:alert(1)">x</a>**',
    '_"><svg onload=alert(1)>_',
    '• <iframe src="//evil"></iframe>\n<style>*{}</style>',
  ])('leaves nothing typed as an element: %s', (text) => {
    const host = document.createElement('div')
    host.innerHTML = formatChatMarkup(text)
    const tags = new Set(Array.from(host.querySelectorAll('*'), (el) => el.tagName.toLowerCase()))
    for (const tag of tags) expect(['strong', 'em', 'br', 'div']).toContain(tag)
    for (const el of host.querySelectorAll('*')) {
      expect(Array.from(el.attributes, (a) => a.name).filter((name) => name !== 'style')).toEqual([])
    }
    expect(host.textContent).toContain('<')
  })
})

describe('composerMarkup', () => {
  const fixture = (html: string) => {
    const root = document.createElement('div')
    root.innerHTML = html
    return root
  }

  it.each([
    ['text as it is', 'a *b* c', 'a *b* c'],
    ['b', '<b>x</b> y', '**x** y'],
    ['strong', 'y <strong>x</strong>', 'y **x**'],
    ['an empty bold', '<b></b>x<strong></strong>', 'x'],
    ['i and em', '<i>x</i> <em>y</em>', '_x_ _y_'],
    ['nested marks', '<b><i>x</i></b>', '**_x_**'],
    ['a blank bold', 'a<b> </b>b', 'a b'],
    ['a mark ending in a break', '<i>more<br></i>• next', '_more_\n• next'],
    ['a mark over two lines', '<b>a\nb</b>', '**a**\n**b**'],
    ['a mark over bullet lines', '<b>• a<br>• b</b>', '• **a**\n• **b**'],
    ['a mark around a zero-width space', 'a<b>\u200B</b>', 'a'],
    ['br', 'a<br>b', 'a\nb'],
    ['divs', '<div>a</div><div>b</div>', 'a\nb'],
    ['a div already ending in a break', '<div>a<br></div><div>b</div>', 'a\nb'],
    ['an empty line as a div', '<div>a</div><div><br></div><div>b</div>', 'a\n\nb'],
    ['paragraphs', '<p>a</p><p>b</p>', 'a\nb'],
    ['a paragraph ending in a break', '<p>a<br></p>b', 'a\n\nb'],
    ['other elements', '<span style="color:red">a</span><u>b</u>', 'ab'],
    ['zero-width spaces', 'a\u200B<br>\u200B', 'a'],
    ['trailing breaks and spaces', '  a  <br><br>', 'a'],
    ['a typed tag', '&lt;b&gt;x&lt;/b&gt;', '<b>x</b>'],
    ['bullet lines', '• one<br>• two', '• one\n• two'],
    ['nothing but breaks', '<br><br>', ''],
  ])('%s', (_name, html, markup) => {
    expect(composerMarkup(fixture(html))).toBe(markup)
  })

  it.each([
    '**a** and _b_',
    '• one\n• two\nafter',
    '• one\n\nafter',
    'x\n\ny',
    '<b>typed</b> & "more"',
    '• **bold** point',
  ])('reads back what formatChatMarkup shows: %j', (markup) => {
    expect(composerMarkup(fixture(formatChatMarkup(markup)))).toBe(markup)
  })
})
