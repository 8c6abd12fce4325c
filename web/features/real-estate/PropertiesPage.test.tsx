import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import customersReducer from '@core/customers/customersSlice'
import PropertiesPage from './PropertiesPage'
import propertiesReducer from './propertiesSlice'
import propertyOptionsReducer from './propertyOptionsSlice'
import type { Property } from './propertyRules'
import { customerBook, json, mockFetch } from './testApi'

vi.setConfig({ testTimeout: 20000 })

const harbor: Property = {
  id: 'p1',
  referenceNumber: 'PRP-00001',
  title: 'Harbor View',
  propertyType: 'Apartment',
  isMultiUnit: true,
  addressLine1: '1 Quay',
  addressLine2: null,
  city: 'Baltimore',
  state: 'MD',
  country: 'United States',
  postalCode: null,
  description: null,
  amenities: [],
  yearBuilt: null,
  owner: null,
  status: 'Active',
  totalUnits: 3,
}
const cottage: Property = { ...harbor, id: 'p2', referenceNumber: 'PRP-00002', title: 'Cedar Cottage', isMultiUnit: false, totalUnits: 1, state: null, city: 'Portland' }

function mockServer() {
  let properties = [harbor, cottage]
  const customers = customerBook()
  return mockFetch((call) => {
    const { method, path, query, body } = call
    const customerAnswer = customers(call)
    if (customerAnswer) return customerAnswer
    if (path === '/admin/real-estate/property-options') return json(200, { data: [] })
    if (path === '/admin/real-estate/properties' && method === 'GET') {
      const filtered = query.get('search') ? [] : properties
      return json(200, { data: filtered, total: filtered.length })
    }
    if (path === '/admin/real-estate/properties' && method === 'POST')
      return json(201, { data: { ...harbor, id: 'p3', referenceNumber: 'PRP-00003', ...(body as object) } })
    const id = path.split('/').pop()
    if (method === 'DELETE') {
      properties = properties.filter((p) => p.id !== id)
      return json(200, { data: { id } })
    }
    return json(404, { message: 'not here' })
  })
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Agent', role: 'staff', permissionCodes: ['manage_re_properties'] }))
  const store = createStoreWith({
    admin: { customers: customersReducer, realEstateProperties: propertiesReducer, realEstatePropertyOptions: propertyOptionsReducer },
  })
  render(
    <Provider store={store}>
      <PropertiesPage />
      <Toaster />
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const rowOf = (title: string) => screen.getByRole('row', { name: new RegExp(title) })

describe('PropertiesPage', () => {
  it('shows the cells and loads the customers and property types once', async () => {
    const calls = mockServer()
    renderPage()
    await screen.findByText('Harbor View')
    expect(within(rowOf('Harbor View')).getByRole('button', { name: '3 units' })).toBeTruthy()
    expect(within(rowOf('Harbor View')).getByText('Baltimore, MD')).toBeTruthy()
    expect(within(rowOf('Cedar Cottage')).getByText('Single')).toBeTruthy()
    expect(within(rowOf('Cedar Cottage')).getByText('Portland')).toBeTruthy()
    expect(within(rowOf('Cedar Cottage')).queryByRole('button', { name: /Manage units/ })).toBeNull()
    const customerLoads = calls.filter((c) => c.path === '/admin/customers')
    expect(customerLoads.map((c) => [c.query.get('page'), c.query.get('limit')])).toEqual([['1', '200']])
    expect(calls.some((c) => c.path === '/admin/real-estate/property-options' && c.query.get('listType') === 'property_type')).toBe(true)
  })

  it('deletes a property only after its confirmation', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Harbor View')
    const deletes = () => calls.filter((c) => c.method === 'DELETE')

    await user.click(within(rowOf('Harbor View')).getByRole('button', { name: /Delete/ }))
    const dialog = await screen.findByRole('dialog', { name: 'Delete Property' })
    expect(within(dialog).getByText('Delete Harbor View and its units? This cannot be undone.')).toBeTruthy()
    await user.click(within(dialog).getByRole('button', { name: 'Cancel' }))
    expect(deletes()).toEqual([])

    await user.click(within(rowOf('Harbor View')).getByRole('button', { name: /Delete/ }))
    await user.click(within(await screen.findByRole('dialog', { name: 'Delete Property' })).getByRole('button', { name: 'Delete' }))
    await screen.findByText('Property deleted')
    expect(deletes().map((c) => c.path)).toEqual(['/admin/real-estate/properties/p1'])
    await waitFor(() => expect(screen.queryByText('Harbor View')).toBeNull())
  })

  it('makes the customer added inline the owner, not a namesake already in the book', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Harbor View')
    await user.click(screen.getByRole('button', { name: /Add Property/ }))
    const form = await screen.findByRole('dialog', { name: 'Add Property' })
    await user.type(within(form).getByLabelText('Title *'), 'Bay Court')
    await user.type(within(form).getByLabelText('Address Line 1 *'), '5 Bay Rd')
    await user.type(within(form).getByLabelText('City *'), 'Austin')
    await user.type(within(form).getByLabelText('Country *'), 'United States')
    await user.type(within(form).getByPlaceholderText(/Search customer by name\/phone/), 'nadia')
    expect(within(form).getByRole('option', { name: 'Nadia Rahman — +12025550181' })).toBeTruthy()

    await user.click(within(form).getByRole('button', { name: 'Add new customer' }))
    const add = await screen.findByRole('dialog', { name: 'Add New Customer' })
    const name = within(add).getByLabelText('Name *')
    expect((name as HTMLInputElement).value).toBe('nadia')
    await user.clear(name)
    await user.type(name, 'Nadia Rahman')
    await user.click(within(add).getByRole('button', { name: 'Add Customer' }))
    await screen.findByText('Customer added')
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Add New Customer' })).toBeNull())
    expect(within(form).getByText('Nadia Rahman')).toBeTruthy()

    await user.click(within(form).getByRole('button', { name: 'Add Property' }))
    await screen.findByText('Property PRP-00003 created')
    const created = calls.find((c) => c.method === 'POST' && c.path === '/admin/real-estate/properties')
    expect(created?.body).toMatchObject({ title: 'Bay Court', ownerId: 'c-new-1', isMultiUnit: false, currency: 'USD' })
    const posted = calls.find((c) => c.method === 'POST' && c.path === '/admin/customers')
    expect(posted?.body).toEqual({ name: 'Nadia Rahman', phone: '', email: '', address: '', notes: '' })
  })

  it('keeps "Add Property" off until title, address line 1, city and country are filled', async () => {
    const user = userEvent.setup()
    mockServer()
    renderPage()
    await user.click(await screen.findByRole('button', { name: /Add Property/ }))
    const form = await screen.findByRole('dialog', { name: 'Add Property' })
    const save = within(form).getByRole('button', { name: 'Add Property' })
    const fields: [string, string][] = [['Title *', 'T'], ['Address Line 1 *', 'A'], ['City *', 'C'], ['Country *', 'X']]
    for (const [label, value] of fields) {
      expect((save as HTMLButtonElement).disabled).toBe(true)
      await user.type(within(form).getByLabelText(label), value)
    }
    expect((save as HTMLButtonElement).disabled).toBe(false)
    expect(within(form).getByText('Listing details (this property is a single unit)')).toBeTruthy()
    await user.click(within(form).getByRole('checkbox'))
    expect(within(form).queryByText('Listing details (this property is a single unit)')).toBeNull()
  })

  it('tells an empty book from a filter that matches nothing', async () => {
    const user = userEvent.setup()
    mockServer()
    renderPage()
    await screen.findByText('Harbor View')
    await user.click(screen.getByRole('button', { name: /Filter/ }))
    await user.type(screen.getByPlaceholderText('Search title/reference/address...'), 'zz')
    await screen.findByText('No properties match the selected filters.')
    await user.click(screen.getByRole('button', { name: 'Clear' }))
    await screen.findByText('Harbor View')
  })
})
