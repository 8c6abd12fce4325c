// The page's inline theme script, run as the browser runs it before any style sheet.
import { readFileSync } from 'node:fs'
import { resolve } from 'node:path'
import { afterEach, describe, expect, it, vi } from 'vitest'

const html = readFileSync(resolve(process.cwd(), 'index.html'), 'utf8')
const doc = new DOMParser().parseFromString(html, 'text/html')
const inlineScripts = [...doc.querySelectorAll('head script:not([src])')]

function runThemeScript(systemDark: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: systemDark && query === '(prefers-color-scheme: dark)', media: query }))
  new Function(inlineScripts[0].textContent ?? '')()
}

afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

describe('index.html', () => {
  it('has one inline theme script, before the module script and any style sheet', () => {
    expect(inlineScripts).toHaveLength(1)
    const order = [...doc.head.children].map((el) => el.tagName + (el.getAttribute('src') ? ':module' : ''))
    const theme = order.indexOf('SCRIPT')
    expect(theme).toBeLessThan(order.indexOf('SCRIPT:module'))
    expect(doc.querySelector('link[rel="stylesheet"]')).toBeNull()
    const module = doc.querySelector('script[src]')!
    expect(module.getAttribute('type')).toBe('module')
    expect(module.getAttribute('crossorigin')).toBe('anonymous')
    expect(doc.title).toBe('Tolvaro Login – Sign in to your account')
    expect(doc.body.innerHTML.trim()).toBe('<div id="root"></div>')
  })

  it.each([
    ['dark', false, true],
    ['dark', true, true],
    ['light', true, false],
    ['light', false, false],
    [null, true, true],
    [null, false, false],
  ])('stored %s, system dark %s -> dark %s', (stored, systemDark, dark) => {
    if (stored) localStorage.setItem('app-theme', stored)
    runThemeScript(systemDark)
    expect(document.documentElement.classList.contains('dark')).toBe(dark)
  })

  it('stays light when storage is unavailable', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError')
    })
    expect(() => runThemeScript(true)).not.toThrow()
    expect(document.documentElement.classList.contains('dark')).toBe(false)
  })
})
