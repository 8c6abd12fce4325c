// The key pages, in the light and the dark theme, as the accessibility checker (axe-core, the WCAG 2.1 A
// and AA rules) reads them once their data is drawn: no serious or critical finding.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { createRequire } from 'node:module'
import { launch, newPage, baseUrl, demo, signIn, scaled, shotsDir } from './lib.mjs'

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8')

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

// Who opens which pages: the sign-in page for a visitor, then each vertical's main pages.
const visits = [
  [null, ['/login']],
  [demo.owner, ['/admin', '/admin/pos', '/admin/products', '/admin/orders', '/admin/reports', '/admin/payroll', '/admin/tickets']],
  ['club@demo.tolvaro.test', ['/admin/snooker/dashboard', '/admin/snooker/sessions']],
  ['realty@demo.tolvaro.test', ['/admin/real-estate/rent-invoices']],
  ['medical@demo.tolvaro.test', ['/admin/medical/dashboard']],
  ['pharmacy@demo.tolvaro.test', ['/admin', '/admin/pharmacy/orders']],
  ['factory@demo.tolvaro.test', ['/admin']],
  [demo.operator, ['/super-admin']],
  [demo.staff, ['/staff']],
]

// Drawn: no loader or skeleton bar left in the page.
async function settled(page) {
  await page.waitForFunction(
    () => !document.querySelector('[role="status"][aria-label="Loading"], .animate-pulse.bg-muted'),
    null,
    { timeout: scaled(15_000) },
  )
}

async function seriousFindings(page) {
  await page.addScriptTag({ content: axeSource })
  return page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
      resultTypes: ['violations'],
    })
    return result.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}, ${v.nodes.length}): ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(' | ')}`)
  })
}

for (const [email, paths] of visits) {
  test(`${email ?? 'a visitor'}, light and dark theme: ${paths.join(', ')}`, async () => {
    // The checker is injected as an inline script, which the pages' content policy would refuse.
    const page = await newPage(browser, { bypassCSP: true })
    // The checker reads the colours as they end, not halfway through a theme's transition; the rating
    // prompt some owners meet once is put off beforehand.
    await page.addInitScript(() => {
      localStorage.setItem('tolvaro_feedback_dismissed_until', String(Date.now() + 86_400_000))
      document.addEventListener('DOMContentLoaded', () => {
        const style = document.createElement('style')
        style.textContent = '*, *::before, *::after { transition: none !important; animation-duration: 0s !important; }'
        document.head.append(style)
      })
    })
    if (email) await signIn(page, email)
    else await page.goto(baseUrl + '/login')
    const found = []
    for (const theme of ['light', 'dark']) {
      await page.evaluate((t) => localStorage.setItem('app-theme', t), theme)
      for (const path of paths) {
        await page.goto(baseUrl + path)
        await settled(page)
        // The sign-in panel keeps the light theme; every other page wears the one chosen.
        if (path !== '/login') assert.equal(await page.evaluate(() => document.documentElement.classList.contains('dark')), theme === 'dark')
        const findings = await seriousFindings(page)
        if (findings.length > 0) {
          await page.screenshot({ path: `${shotsDir}/a11y-${theme}-${path.replace(/\W+/g, '-')}.png`, fullPage: true })
          found.push(`${path} (${theme}):\n  ${findings.join('\n  ')}`)
        }
      }
    }
    assert.deepEqual(found, [], found.join('\n'))
    await page.context().close()
  })
}
