import { describe, expect, it } from 'vitest'
import { escapeHtml, escapeMultiline, safeColor, safeImageUrl } from './html'

describe('escapeHtml', () => {
  it.each([
    ['<script>alert(1)</script>', '&lt;script&gt;alert(1)&lt;/script&gt;'],
    ['a "quoted" \'value\'', 'a &quot;quoted&quot; &#39;value&#39;'],
    ['Tom & Jerry', 'Tom &amp; Jerry'],
    [0, '0'],
    [null, ''],
    [undefined, ''],
  ])('%j -> %j', (input, out) => {
    expect(escapeHtml(input)).toBe(out)
  })

  it('keeps line breaks as <br> only after escaping', () => {
    expect(escapeMultiline('one\n<b>two</b>\r\nthree')).toBe('one<br>&lt;b&gt;two&lt;/b&gt;<br>three')
  })
})

describe('safeColor', () => {
  it.each([
    ['#2563EB', '#2563eb'],
    ['#abc', '#aabbcc'],
    ['  #112233 ', '#112233'],
    ['navy', '#000080'],
    ['red;background:url(x)', '#2563eb'],
    ['#12345', '#2563eb'],
    ['expression(alert(1))', '#2563eb'],
    ['"><script>', '#2563eb'],
    ['', '#2563eb'],
    [undefined, '#2563eb'],
    [42, '#2563eb'],
  ])('%j -> %s', (input, out) => {
    expect(safeColor(input, '#2563eb')).toBe(out)
  })
})

describe('safeImageUrl', () => {
  it.each([
    ['https://cdn.example.com/logo.png', 'https://cdn.example.com/logo.png'],
    ['http://example.com/a b.png', 'http://example.com/a%20b.png'],
    ['0123456789abcdef0123456789abcdef.png', 'http://127.0.0.1:8080/api/v1/uploads/0123456789abcdef0123456789abcdef.png'],
    ['/api/v1/uploads/abc.png', 'http://127.0.0.1:8080/api/v1/uploads/abc.png'],
    ['uploads/abc.png', 'http://127.0.0.1:8080/api/v1/uploads/abc.png'],
    ['logos/abc.png', null],
    ['javascript:alert(1)', null],
    ['JaVaScRiPt:alert(1)', null],
    ['data:image/svg+xml,<svg onload=alert(1)>', null],
    ['blob:http://127.0.0.1/123', null],
    ['../../etc/passwd', null],
    ['uploads/../secret', null],
    ['x" onerror="alert(1)', null],
    ['', null],
    [null, null],
  ])('%j -> %j', (input, out) => {
    expect(safeImageUrl(input)).toBe(out)
  })
})
