// A demo account walks its whole menu: each entry opens a page inside the shell, never the module
// refusal, the access refusal or the not-found page, and no request of the page is refused (403): the
// menu offers only what the business may use.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, signIn, pathOf, scaled } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

// Found by its label rather than its role: a dialog that opens late (the rating ask) hides the rest of
// the page from the accessibility tree, and the menu must still be counted; clicks then meet the dialog
// and its handler puts it off.
const menu = (page) => page.locator('nav[aria-label="Main menu"]')

// Opens every closed group of the menu.
async function expandGroups(page) {
  for (;;) {
    const closed = menu(page).locator('button[aria-expanded="false"]')
    if ((await closed.count()) === 0) return
    await closed.first().click()
  }
}

async function menuPaths(page) {
  await expandGroups(page)
  const hrefs = await menu(page).locator('a[href]').evaluateAll((links) => links.map((a) => a.getAttribute('href')))
  return [...new Set(hrefs)]
}

// Counts the page's API requests under way; settled() resolves once none has been for a moment.
function inFlight(page) {
  const open = new Set()
  const isApi = (request) => new URL(request.url()).pathname.startsWith('/api/')
  page.on('request', (request) => isApi(request) && open.add(request))
  for (const event of ['requestfinished', 'requestfailed']) page.on(event, (request) => open.delete(request))
  return {
    async settled() {
      const quietMs = 300
      let quietSince = Date.now()
      for (const end = Date.now() + scaled(15_000); Date.now() < end; ) {
        if (open.size > 0) quietSince = Date.now()
        else if (Date.now() - quietSince >= quietMs) return
        await new Promise((resolve) => setTimeout(resolve, 50))
      }
      throw new Error(`API requests still open: ${[...open].map((r) => r.url()).join(', ')}`)
    },
  }
}

/** One test per account: its whole menu walked. */
export function walkMenus(accounts) {
  for (const email of accounts) {
    test(`${email}: every menu entry opens its page inside the shell`, async () => {
      const page = await newPage(browser)
      // Owners of some weeks are asked for a rating once; they put it off.
      const rating = page.getByRole('dialog', { name: "How's Tolvaro working for you?" })
      await page.addLocatorHandler(rating, () => rating.getByRole('button', { name: 'Maybe later' }).click())
      await signIn(page, email)
      await menu(page).locator('a[href]').first().waitFor()
      const paths = await menuPaths(page)
      assert.ok(paths.length > 0, 'the menu offers something')
      const refused = []
      // The server's refusals, each under the entry whose page asked.
      const forbidden = []
      let walking = '(sign-in)'
      page.on('response', (response) => {
        if (response.status() === 403 && new URL(response.url()).pathname.startsWith('/api/'))
          forbidden.push(`${walking}: ${response.request().method()} ${new URL(response.url()).pathname}`)
      })
      const apiRequests = inFlight(page)
      for (const path of paths) {
        walking = path
        await expandGroups(page)
        await menu(page).locator(`a[href="${path}"]`).first().click()
        // The new location is drawn: its entry is the current one, it sent the user on, or the shell is gone.
        await page.waitForFunction(
          (p) =>
            location.pathname !== p ||
            !document.querySelector('nav[aria-label="Main menu"]') ||
            !!document.querySelector(`nav[aria-label="Main menu"] a[href="${p}"][aria-current="page"]`),
          path,
        )
        // The guards answer at once; the page itself is drawn once its module has loaded.
        await page.locator('main [role="status"][aria-label="Loading"]').first().waitFor({ state: 'detached', timeout: scaled(15_000) })
        const inShell = await menu(page).isVisible()
        const refusal = await page
          .getByRole('heading', { name: /^(Not Available|Access Denied|Page Not Found|404)$/ })
          .first()
          .isVisible()
        if (!inShell || refusal) refused.push(`${path} -> ${pathOf(page)}${inShell ? '' : ' (outside the shell)'}`)
      }
      // The last page's requests are answered too.
      await apiRequests.settled()
      assert.deepEqual(refused, [], `${email} meets refusals`)
      assert.deepEqual(forbidden, [], `${email}'s pages are refused by the server`)
      await page.context().close()
    })
  }
}
