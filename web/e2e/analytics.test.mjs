// The advanced analytics and the multi-branch view as the retail owner reads them: each period button asks
// for its period and the figures come in the business currency with the period's caption; both demo branches
// are listed with their share of the revenue and the total is their sum. The cashier is refused both pages
// and their requests.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, demoBusiness, signIn, pageApi } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

// The symbols the currency context shows for the currencies a demo business may hold.
const symbols = { USD: '$', EUR: '€', GBP: '£', CAD: 'C$', PKR: 'Rs', INR: '₹', AUD: 'A$' }

async function businessSymbol(page) {
  const settings = await pageApi(page, 'GET', '/admin/settings')
  assert.equal(settings.status, 200)
  const currency = settings.body.data.currency
  assert.ok(currency in symbols, `a symbol for ${currency}`)
  return symbols[currency]
}

const amount = (text) => Number(text.replace(/[^0-9.-]/g, ''))
const card = (page, label) => page.getByRole('group', { name: label, exact: true })
const cardValue = (page, label) => card(page, label).getByTestId('card-value').innerText()

const analyticsAnswer = (page, period) =>
  page.waitForResponse((r) => {
    const url = new URL(r.url())
    return url.pathname === '/api/v1/admin/reports/analytics' && url.searchParams.get('period') === period
  })

test('the owner reads the analytics of each period in the business currency', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  const symbol = await businessSymbol(page)

  const first = analyticsAnswer(page, 'month')
  await page.goto(baseUrl + '/admin/advanced-analytics')
  await page.getByRole('heading', { name: 'Advanced Analytics' }).waitFor()
  await page.getByText('Deep business insights and performance trends').waitFor()
  assert.equal((await first).status(), 200)
  await card(page, 'Total Revenue').getByText('% vs last month').waitFor()

  for (const [button, period] of [['Week', 'week'], ['Month', 'month'], ['Year', 'year']]) {
    const answer = analyticsAnswer(page, period)
    await page.getByRole('button', { name: button, exact: true }).click()
    const response = await answer
    assert.equal(response.status(), 200, period)
    const data = (await response.json()).data
    await card(page, 'Total Revenue').getByText(`% vs last ${period}`).waitFor()
    const revenue = await cardValue(page, 'Total Revenue')
    assert.ok(revenue.startsWith(symbol), `${revenue} begins with ${symbol}`)
    assert.ok(Math.abs(amount(revenue.slice(symbol.length)) - data.revenue) < 0.005, `${revenue} is ${data.revenue}`)
    assert.equal(amount(await cardValue(page, 'Orders')), data.orders)
    if (period !== 'week') assert.ok(data.revenue > 0, `the demo has sales this ${period}`)
    for (const label of ['Orders', 'New Customers', 'Products Sold']) {
      await card(page, label).getByText(`% vs last ${period}`).waitFor()
    }
    const months = page.getByRole('region', { name: 'Revenue by Period' }).getByRole('listitem')
    assert.equal(await months.count(), data.revenueByMonth.length)
    if (data.topProducts.length > 0) {
      const top = page.getByRole('region', { name: 'Top Products' }).getByRole('listitem')
      assert.equal(await top.count(), Math.min(8, data.topProducts.length))
    }
    if (period === 'month') await page.screenshot({ path: `${shotsDir}/advanced-analytics.png`, fullPage: true })
  }
  assert.equal(await page.getByText('Analytics data unavailable', { exact: false }).count(), 0)
})

test('the owner compares the branches: each share is its fraction of the total revenue', async () => {
  const page = await newPage(browser, { colorScheme: 'dark' })
  await signIn(page, demo.owner)
  const symbol = await businessSymbol(page)

  const answer = page.waitForResponse((r) => new URL(r.url()).pathname === '/api/v1/admin/branches/consolidated')
  await page.goto(baseUrl + '/admin/multi-branch-view')
  const response = await answer
  assert.equal(response.status(), 200)
  const branches = (await response.json()).data
  await page.getByRole('heading', { name: 'Multi-Branch View' }).waitFor()

  const names = branches.map((b) => b.name)
  for (const name of [demoBusiness, 'Second Branch']) assert.ok(names.includes(name), `${name} is listed`)
  const total = branches.reduce((sum, b) => sum + b.revenue, 0)
  for (const b of branches) {
    const branchCard = page.getByRole('article', { name: b.name, exact: true })
    await branchCard.waitFor()
    if (b.name === demoBusiness || b.name === 'Second Branch') assert.ok(b.revenue > 0, `${b.name} has sales`)
    const share = total === 0 ? '0.0' : ((b.revenue / total) * 100).toFixed(1)
    assert.equal(await branchCard.getByTestId('branch-share').innerText(), `${share}%`, b.name)
    const revenue = await branchCard.getByTestId('branch-revenue').innerText()
    assert.ok(revenue.startsWith(symbol), `${revenue} begins with ${symbol}`)
    assert.ok(Math.abs(amount(revenue.slice(symbol.length)) - b.revenue) < 0.005, `${b.name}: ${revenue}`)
  }

  assert.equal(await cardValue(page, 'Total Branches'), String(branches.length))
  const totalRevenue = await cardValue(page, 'Total Revenue')
  assert.ok(totalRevenue.startsWith(symbol), `${totalRevenue} begins with ${symbol}`)
  assert.ok(Math.abs(amount(totalRevenue.slice(symbol.length)) - total) < 0.005, `${totalRevenue} is ${total}`)
  assert.equal(amount(await cardValue(page, 'Total Orders')), branches.reduce((sum, b) => sum + b.orders, 0))
  await page.screenshot({ path: `${shotsDir}/multi-branch-view-dark.png`, fullPage: true })
})

test('the cashier is refused both pages and their requests', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  for (const path of ['/admin/advanced-analytics', '/admin/multi-branch-view']) {
    await page.goto(baseUrl + path)
    await page.getByText('Access Denied').first().waitFor()
  }
  for (const path of ['/admin/reports/analytics?period=month', '/admin/branches/consolidated']) {
    const answer = await pageApi(page, 'GET', path)
    assert.equal(answer.status, 403, path)
  }
})
