import { render } from '@testing-library/react'
import { describe, expect, it } from 'vitest'
import { SafeHtml, sanitizeMailHtml } from './safe-html'

describe('sanitizeMailHtml', () => {
  it.each([
    ['<p>Hi<script>alert(1)</script></p>', '<p>Hi</p>'],
    ['<img src="x" onerror="alert(1)">', '<img src="x">'],
    ['<a href="javascript:alert(1)">x</a>', '<a>x</a>'],
    ['<b>bold</b> and <i>it</i>', '<b>bold</b> and <i>it</i>'],
    ['<style>body{display:none}</style><p style="color:red">t</p>', '<p>t</p>'],
    ['<iframe src="https://x.test"></iframe><form action="/x"><input name="a"></form>ok', 'ok'],
  ])('%s', (html, clean) => expect(sanitizeMailHtml(html)).toBe(clean))

  it('opens links in a new window without a way back', () => {
    const { container } = render(<SafeHtml html={'<a href="https://example.com">site</a>'} />)
    const a = container.querySelector('a')!
    expect(a.getAttribute('href')).toBe('https://example.com')
    expect(a.getAttribute('target')).toBe('_blank')
    expect(a.getAttribute('rel')).toBe('noopener noreferrer')
  })
})
