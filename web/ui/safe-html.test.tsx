import { fireEvent, render, screen } from '@testing-library/react'
import { describe, expect, it } from 'vitest'
import { SafeHtml, sanitizeMail, sanitizeMailHtml } from './safe-html'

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

describe('remote pictures', () => {
  it.each([
    ['a tracking pixel', '<p>Hi</p><img src="https://tracker.test/open.gif?id=7" width="1">', '<p>Hi</p><img width="1">', 1],
    ['a protocol-relative one', '<img src="//tracker.test/p.png">', '<img>', 1],
    ['a table background', '<table><tbody><tr><td background="http://x.test/bg.png">t</td></tr></tbody></table>', '<table><tbody><tr><td>t</td></tr></tbody></table>', 1],
    ['a picture carried in the mail', '<img src="data:image/png;base64,iVBORw0KGgo=">', '<img src="data:image/png;base64,iVBORw0KGgo=">', 0],
  ])('%s stays out until asked for', (_, html, clean, count) => {
    expect(sanitizeMail(html)).toEqual({ html: clean, blockedImages: count })
  })

  it('shows them once the reader asks', () => {
    const { container } = render(<SafeHtml html={'<p>Offer</p><img alt="banner" src="https://shop.test/banner.png">'} />)
    expect(container.querySelector('img')!.hasAttribute('src')).toBe(false)
    fireEvent.click(screen.getByRole('button', { name: 'Show images' }))
    expect(container.querySelector('img')!.getAttribute('src')).toBe('https://shop.test/banner.png')
    expect(screen.queryByRole('button', { name: 'Show images' })).toBeNull()
  })

  it('asks nothing of a mail without remote pictures', () => {
    render(<SafeHtml html={'<p>Plain</p>'} />)
    expect(screen.queryByRole('button', { name: 'Show images' })).toBeNull()
  })
})
