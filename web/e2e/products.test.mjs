// The product catalogue as an owner uses it: filter by category and low stock, change a price in place,
// hide and reorder columns, and find the layout again after a reload.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, signIn, contrastOf } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

// The managed column headers in their order on screen (their text, not the upper-cased rendering).
async function headers(page) {
  const texts = await page.locator('thead th').evaluateAll((cells) => cells.map((c) => c.textContent.trim()))
  return texts.filter((t) => t !== '')
}

function listAnswer(page, wanted) {
  return page.waitForResponse((r) => {
    const url = new URL(r.url())
    return r.request().method() === 'GET' && url.pathname === '/api/v1/admin/products' && wanted(url.searchParams)
  })
}

test('an owner filters, edits a price in place and keeps a column layout across a reload', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/products')
  await page.getByRole('heading', { name: 'Products' }).waitFor()
  await page.locator('tbody tr').first().waitFor()
  await page.screenshot({ path: `${shotsDir}/products-list.png` })

  // Category, then low stock on top of it: the server answers with the two filters together.
  let answer = listAnswer(page, (q) => q.get('category') === 'Chargers' && !q.has('lowStock'))
  await page.getByRole('combobox', { name: 'Category' }).click()
  await page.getByPlaceholder('Search categories...').fill('charg')
  await page.getByRole('option', { name: 'Chargers' }).click()
  const chargers = await (await answer).json()
  assert.ok(chargers.total > 20, `a page's worth of chargers: ${chargers.total}`)
  await page.getByRole('cell', { name: 'Accessories > Chargers' }).first().waitFor()

  answer = listAnswer(page, (q) => q.get('category') === 'Chargers' && q.get('lowStock') === 'true' && q.get('page') === '1')
  await page.getByRole('button', { name: 'Filters' }).click()
  await page.getByText('Low stock only').click()
  const low = await (await answer).json()
  assert.ok(low.total > 0 && low.total < chargers.total, `low-stock chargers: ${low.total} of ${chargers.total}`)
  for (const p of low.data) {
    assert.equal(p.category, 'Chargers')
    assert.ok(p.stock <= (p.lowStockThreshold ?? 0), `${p.name}: ${p.stock} <= ${p.lowStockThreshold}`)
  }
  await page.getByRole('button', { name: 'Filters •' }).waitFor()
  await page.waitForFunction((n) => document.querySelectorAll('tbody tr').length === n, low.data.length)
  await page.screenshot({ path: `${shotsDir}/products-filtered.png` })

  // A price changed in place is stored and shown after the list reloads.
  const target = low.data[0]
  const row = page.locator('tr', { has: page.getByRole('button', { name: target.name, exact: true }) })
  await row.getByTitle('Click to edit').first().click()
  const input = page.getByLabel(`Price of ${target.name}`)
  await input.fill('123.45')
  const saved = page.waitForResponse((r) => r.request().method() === 'PATCH' && r.url().endsWith(`/admin/products/${target.id}`))
  const reloaded = listAnswer(page, (q) => q.get('lowStock') === 'true')
  await input.press('Enter')
  assert.equal((await saved).status(), 200)
  await reloaded
  await row.getByText('$123.45').waitFor()
  const stored = await page.evaluate(async (id) => {
    const r = await fetch(`/api/v1/admin/products/${id}`, { headers: { Authorization: `Bearer ${localStorage.getItem('pos_access_token')}` } })
    return (await r.json()).data
  }, target.id)
  assert.equal(stored.price, 123.45)

  // Hide Supplier and drag Stock to the top, then save.
  assert.deepEqual(await headers(page), ['ID', 'Product', 'SKU', 'Category', 'Price', 'Cost', 'Stock', 'Supplier', 'Status', 'Actions'])
  await page.getByRole('button', { name: 'Manage columns' }).click()
  await page.getByRole('checkbox', { name: 'Supplier' }).click()
  // Stock dragged over the ID row: the list reorders as the drag enters it, so Stock then lies under the
  // hand, and the drop lands on Stock itself (a drop or dragover on the moved ID row would swap them back).
  const transfer = await page.evaluateHandle(() => new DataTransfer())
  const stock = page.getByTestId('column-row-stock')
  await stock.dispatchEvent('dragstart', { dataTransfer: transfer })
  await page.getByTestId('column-row-id').dispatchEvent('dragenter', { dataTransfer: transfer })
  await page.waitForFunction(() => document.querySelector('[data-testid^="column-row-"]')?.getAttribute('data-testid') === 'column-row-stock')
  await stock.dispatchEvent('drop', { dataTransfer: transfer })
  await stock.dispatchEvent('dragend', { dataTransfer: transfer })
  await page.screenshot({ path: `${shotsDir}/products-columns.png` })
  await page.getByRole('button', { name: 'Save' }).click()
  // The actions column, named for screen readers, stays last.
  const expected = ['Stock', 'ID', 'Product', 'SKU', 'Category', 'Price', 'Cost', 'Status', 'Actions']
  assert.deepEqual(await headers(page), expected)

  await page.reload()
  await page.locator('tbody tr').first().waitFor()
  assert.deepEqual(await headers(page), expected)
  const storedLayout = await page.evaluate(() => JSON.parse(localStorage.getItem('products-table-columns')))
  assert.deepEqual(storedLayout.hidden, ['supplier'])
  assert.equal(storedLayout.order[0], 'stock')
  await page.screenshot({ path: `${shotsDir}/products-layout-kept.png` })

  // The details of a product open from its name.
  await page.locator('tbody tr').first().locator('td').nth(3).getByRole('button').click()
  const sheet = page.getByRole('dialog')
  await sheet.getByText('Product Details').waitFor()
  await sheet.getByText('Profit per Unit').waitFor()
  // the sheet slides in: wait for its animations to end
  await sheet.evaluate((el) => Promise.all(el.getAnimations({ subtree: true }).map((a) => a.finished)))
  await page.screenshot({ path: `${shotsDir}/products-details.png` })
})

test('in the dark theme every filter box of the products, customers and invoices pages is dark with light text', async () => {
  const page = await newPage(browser, { colorScheme: 'dark' })
  await signIn(page, demo.owner)
  const pages = [
    ['/admin/products', 'Products', ['Category', 'Status', 'Supplier', 'Condition']],
    ['/admin/customers', 'Customers', ['Currency']],
    ['/admin/orders', null, null],
  ]
  for (const [path, heading, names] of pages) {
    await page.goto(baseUrl + path)
    if (heading) await page.getByRole('heading', { name: heading, exact: true }).waitFor()
    await page.locator('tbody tr').first().waitFor()
    if (path === '/admin/products') await page.getByRole('button', { name: 'Filters' }).click()
    const boxes = names ? names.map((name) => page.getByRole('combobox', { name })) : await page.getByRole('combobox').all()
    assert.ok(boxes.length > 0, `${path} has filter boxes`)
    for (const box of boxes) {
      const label = (await box.getAttribute('aria-label')) ?? (await box.innerText())
      const { ratio, background } = await contrastOf(box)
      assert.ok(background < 0.1, `${path} "${label}": a dark box (luminance ${background.toFixed(3)})`)
      assert.ok(ratio >= 4.5, `${path} "${label}": readable text (contrast ${ratio.toFixed(1)})`)
    }
    await page.screenshot({ path: `${shotsDir}/dark-filters${path.replaceAll('/', '-')}.png` })
  }
})
