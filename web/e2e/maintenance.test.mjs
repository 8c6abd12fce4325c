// Maintenance requests and the real-estate dashboard as the demo agency's owner meets them: the landing
// dashboard's tiles open their pages; a request logged on a looked-up unit for a tenant added on the spot,
// then assigned and resolved.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, signIn, pathOf } from './lib.mjs'

const owner = 'realty@demo.tolvaro.test'
const tag = `${Date.now() % 1e6}`

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const rowOf = (page, text) => page.getByRole('row').filter({ hasText: text })

test('the owner lands on the dashboard, whose tiles open their pages', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  await page.waitForURL((url) => url.pathname === '/admin/real-estate/dashboard')
  await page.getByRole('heading', { name: 'Real Estate Dashboard' }).waitFor()
  const maintenance = page.getByRole('region', { name: 'Maintenance & Viewings' })
  // The demo has one urgent open request and one in progress.
  await maintenance.getByRole('button', { name: /Open Requests\s*2/ }).waitFor()
  await maintenance.getByRole('button', { name: /Urgent Requests\s*1/ }).waitFor()
  await page.getByRole('group', { name: 'Active Lease Rent Value' }).getByText('$1,850.00').waitFor()
  await page.screenshot({ path: `${shotsDir}/re-dashboard.png` })

  for (const [tile, path] of [
    ['Leased Units', '/admin/real-estate/properties'],
    ['Overdue Invoices', '/admin/real-estate/rent-invoices'],
    ['Open Requests', '/admin/real-estate/maintenance'],
  ]) {
    await page.goto(baseUrl + '/admin/real-estate/dashboard')
    await page.getByRole('button', { name: new RegExp(tile) }).click()
    await page.waitForURL((url) => url.pathname === path)
    assert.equal(pathOf(page), path)
  }
  await page.close()
})

test('a request is logged on a unit for a new tenant, assigned and resolved', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  await page.goto(baseUrl + '/admin/real-estate/maintenance')
  await page.getByRole('heading', { name: 'Maintenance Requests' }).waitFor()
  await rowOf(page, 'Leaking kitchen faucet').waitFor()

  const title = `Broken boiler ${tag}`
  const tenant = `Tess Tenant ${tag}`
  await page.getByRole('button', { name: 'Log Request' }).click()
  const form = page.getByRole('dialog', { name: 'Log Maintenance Request' })
  await form.getByLabel('Unit (optional)').fill('Maple Grove')
  await form.getByRole('option', { name: 'Maple Grove House' }).click()
  await form.getByText('Maple Grove House', { exact: true }).waitFor()
  await form.getByLabel('Tenant').fill(tenant)
  await form.getByRole('button', { name: 'Add new customer' }).click()
  const addCustomer = page.getByRole('dialog', { name: 'Add New Customer' })
  await addCustomer.getByRole('button', { name: 'Add Customer' }).click()
  await page.getByText('Customer added').waitFor()
  await addCustomer.waitFor({ state: 'hidden' })
  await form.getByText(tenant).waitFor()
  await form.getByLabel('Title *').fill(title)
  await form.getByLabel('Priority').click()
  await page.getByRole('option', { name: 'High' }).click()
  await page.screenshot({ path: `${shotsDir}/maintenance-new.png` })
  await form.getByRole('button', { name: 'Log Request' }).click()
  await page.getByText(/Request MR-\d{5} logged/).waitFor()
  await form.waitFor({ state: 'hidden' })

  const row = rowOf(page, title)
  await row.getByText(tenant).waitFor()
  await row.getByText('Maple Grove House').waitFor()
  await row.getByText('Open', { exact: true }).waitFor()

  await row.getByRole('button', { name: 'Assign' }).click()
  const assign = page.getByRole('dialog', { name: 'Assign Request' })
  await assign.getByRole('combobox').click()
  await page.getByRole('option', { name: 'Avery Agent' }).click()
  await assign.getByRole('button', { name: 'Assign' }).click()
  await assign.waitFor({ state: 'hidden' })
  await row.getByText('Avery Agent').waitFor()
  await row.getByText('In Progress').waitFor()

  await row.getByRole('button', { name: 'Mark resolved' }).click()
  const resolve = page.getByRole('dialog', { name: 'Mark Resolved' })
  await resolve.getByLabel('Resolution Notes').fill('Boiler serviced')
  await resolve.getByRole('button', { name: 'Mark Resolved' }).click()
  await page.getByText('Marked resolved').waitFor()
  await row.getByText('Resolved', { exact: true }).waitFor()
  assert.equal(await row.getByRole('button').count(), 0)
  await page.screenshot({ path: `${shotsDir}/maintenance-resolved.png` })
  await page.close()
})
