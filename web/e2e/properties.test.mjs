// Properties as the demo agency's agent meets them: a new property type through "Add new", a building
// whose owner is added inline, two units, an edit that clears the state, and a deletion after its
// confirmation; and the retail cashier, whom the page and the server refuse.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, signIn, pageApi } from './lib.mjs'

const agent = 'agent@demo.tolvaro.test'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const rowOf = (page, text) => page.getByRole('row').filter({ hasText: text })

async function propertyTitled(page, title) {
  const list = await pageApi(page, 'GET', `/admin/real-estate/properties?search=${encodeURIComponent(title)}`)
  return list.body.data.find((p) => p.title === title)
}

test('the agent adds a type, a building with an inline owner and two units, edits and deletes', async () => {
  const page = await newPage(browser)
  await signIn(page, agent)
  await page.goto(baseUrl + '/admin/real-estate/properties')
  await page.getByRole('heading', { name: 'Real Estate Properties' }).waitFor()
  await rowOf(page, 'Harbor View Residences').waitFor()
  await rowOf(page, 'Harbor View Residences').getByRole('button', { name: '3 units' }).waitFor()
  await page.screenshot({ path: `${shotsDir}/properties-list.png` })

  await page.getByRole('button', { name: 'Add Property' }).click()
  const form = page.getByRole('dialog', { name: 'Add Property' })
  await form.waitFor()
  await form.getByRole('button', { name: 'Add new' }).first().click()
  const addType = page.getByRole('dialog', { name: 'Add Property Type' })
  await addType.getByPlaceholder('e.g. Property Type').fill('Townhouse')
  await addType.getByPlaceholder('e.g. Property Type').press('Enter')
  await page.getByText('Property Type added').waitFor()
  await addType.waitFor({ state: 'hidden' })
  await form.getByRole('combobox', { name: 'Property Type' }).filter({ hasText: 'Townhouse' }).waitFor()

  await form.getByLabel('Title *').fill('Canal Townhouses')
  await form.getByRole('checkbox').check()
  await form.getByText('Listing details (this property is a single unit)').waitFor({ state: 'hidden' })
  await form.getByLabel('Address Line 1 *').fill('12 Canal Street')
  await form.getByLabel('City *').fill('Austin')
  await form.getByLabel('State').fill('TX')
  await form.getByLabel('Country *').fill('United States')
  await form.getByLabel('Amenities (comma-separated)').fill(' Parking , ,Rooftop ')
  await form.getByPlaceholder(/Search customer by name\/phone/).fill('Priya Landlord')
  await form.getByRole('button', { name: 'Add new customer' }).click()
  const addCustomer = page.getByRole('dialog', { name: 'Add New Customer' })
  await addCustomer.getByLabel('Name *').waitFor()
  assert.equal(await addCustomer.getByLabel('Name *').inputValue(), 'Priya Landlord')
  await addCustomer.getByRole('button', { name: 'Add Customer' }).click()
  await page.getByText('Customer added').waitFor()
  await addCustomer.waitFor({ state: 'hidden' })
  await form.getByText('Priya Landlord').waitFor()
  await page.screenshot({ path: `${shotsDir}/properties-dialog.png` })
  await form.getByRole('button', { name: 'Add Property' }).click()
  await page.getByText(/Property PRP-\d{5} created/).waitFor()
  await form.waitFor({ state: 'hidden' })

  const created = await propertyTitled(page, 'Canal Townhouses')
  assert.equal(created.propertyType, 'Townhouse')
  assert.equal(created.owner.name, 'Priya Landlord')
  assert.deepEqual(created.amenities, ['Parking', 'Rooftop'])
  assert.equal(created.totalUnits, 0)

  const row = rowOf(page, 'Canal Townhouses')
  await row.getByText('Austin, TX').waitFor()
  await row.getByRole('button', { name: 'Manage units' }).click()
  const units = page.getByRole('dialog', { name: 'Units — Canal Townhouses' })
  await units.getByText('No units yet.').waitFor()
  for (const [number, price] of [['101', '1500'], ['102', '1750.5']]) {
    await units.getByLabel('Unit Number').fill(number)
    await units.getByLabel('List Price').fill(price)
    await units.getByLabel('Bedrooms').fill('2')
    await units.getByRole('button', { name: 'Add Unit' }).click()
    await units.getByText(`Unit ${number}`, { exact: true }).waitFor()
    await page.waitForFunction(() => document.querySelector('#re-unit-number')?.value === '')
  }
  await units.getByText('$1,750.5').waitFor()
  await page.screenshot({ path: `${shotsDir}/properties-units.png` })
  await units.getByRole('button', { name: 'Close' }).click()
  await row.getByRole('button', { name: '2 units' }).waitFor()

  await row.getByRole('button', { name: 'Edit' }).click()
  const edit = page.getByRole('dialog', { name: 'Edit Property' })
  assert.equal(await edit.getByLabel('State').inputValue(), 'TX')
  assert.equal(await edit.getByLabel('Amenities (comma-separated)').inputValue(), 'Parking, Rooftop')
  await edit.getByLabel('State').fill('')
  await edit.getByRole('button', { name: 'Save Changes' }).click()
  await page.getByText('Property updated').waitFor()
  await page.reload()
  await rowOf(page, 'Canal Townhouses').waitFor()
  assert.equal((await rowOf(page, 'Canal Townhouses').getByRole('cell').nth(3).innerText()).trim(), 'Austin')
  const edited = await propertyTitled(page, 'Canal Townhouses')
  assert.equal(edited.state, null)
  assert.equal(edited.owner.name, 'Priya Landlord')

  const house = rowOf(page, 'Maple Grove House')
  await house.getByRole('button', { name: 'Delete' }).click()
  const confirm = page.getByRole('dialog', { name: 'Delete Property' })
  await confirm.getByText('Delete Maple Grove House and its units? This cannot be undone.').waitFor()
  assert.ok(await propertyTitled(page, 'Maple Grove House'), 'nothing goes before the confirmation')
  await confirm.getByRole('button', { name: 'Delete' }).click()
  await page.getByText('Property deleted').waitFor()
  await house.waitFor({ state: 'detached' })
  assert.equal(await propertyTitled(page, 'Maple Grove House'), undefined)

  await page.goto(baseUrl + '/admin/real-estate/property-options')
  await page.getByRole('heading', { name: 'Property Options' }).waitFor()
  await page.getByRole('cell', { name: 'Townhouse', exact: true }).waitFor()
  await page.screenshot({ path: `${shotsDir}/property-options.png` })
  await page.close()
})

test('the retail cashier is refused the page and the endpoints', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  await page.goto(baseUrl + '/admin/real-estate/properties')
  await page.getByRole('heading', { name: 'Access Denied' }).waitFor()
  assert.equal(await page.getByRole('heading', { name: 'Real Estate Properties' }).count(), 0)
  assert.equal((await pageApi(page, 'GET', '/admin/real-estate/properties')).status, 403)
  assert.equal((await pageApi(page, 'GET', '/admin/real-estate/property-options?listType=purpose')).status, 403)
  await page.close()
})
