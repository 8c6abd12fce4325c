import { describe, expect, it } from 'vitest'
import { addPart, categoryLevels, emptyWizardForm, ticketBody, type WizardExtras } from './wizardRules'

const extras = (x: Partial<WizardExtras> = {}): WizardExtras => ({
  parts: [],
  charges: [],
  specs: [],
  lockMode: 'passcode',
  pattern: [],
  warrantyUnit: 'Days',
  ...x,
})

describe('the body the wizard sends', () => {
  it('carries the four fields always and nothing left blank', () => {
    const body = ticketBody({ ...emptyWizardForm, customerName: ' Rita ', issue: ' Cracked ' }, extras())
    expect(body).toEqual({ customerName: 'Rita', issue: 'Cracked', priority: 'Normal', isTaxExcluded: false })
  })

  it.each<[string, Partial<WizardExtras>, string, Record<string, unknown>]>([
    ['a drawn pattern', { lockMode: 'pattern', pattern: [0, 4, 8] }, '', { lockType: 'pattern', lockCode: '0-4-8' }],
    ['a typed passcode', { lockMode: 'passcode' }, '1234', { lockType: 'passcode', lockCode: '1234' }],
    ['pattern mode with nothing drawn', { lockMode: 'pattern' }, '1234', {}],
  ])('%s', (_, x, passcode, lock) => {
    const body = ticketBody({ ...emptyWizardForm, customerName: 'R', issue: 'I', lockCode: passcode }, extras(x))
    expect({ lockType: body.lockType, lockCode: body.lockCode }).toEqual({ lockType: undefined, lockCode: undefined, ...lock })
  })

  it('sends numbers, the warranty in days, the lines and the trimmed device details', () => {
    const body = ticketBody(
      { ...emptyWizardForm, customerName: 'R', issue: 'I', estimatedCost: '231.00', advancePayment: '', warrantyDays: '2', isTaxExcluded: true, taxId: 't1' },
      extras({
        warrantyUnit: 'Months',
        parts: [{ productId: 'p1', productName: 'Screen', quantity: 2, unitPrice: 100 }],
        charges: [{ name: 'Labour', amount: 10, type: 'percentage' }],
        specs: [
          { key: ' Storage ', value: ' 256GB ' },
          { key: ' ', value: 'lost' },
        ],
        status: null,
      }),
    )
    expect(body).toMatchObject({
      estimatedCost: 231,
      warrantyDays: 60,
      taxId: 't1',
      products: [{ productId: 'p1', quantity: 2, unitPrice: 100 }],
      miscCharges: [{ name: 'Labour', amount: 10, type: 'percentage' }],
      specifications: [{ key: 'Storage', value: '256GB' }],
    })
    expect(body).not.toHaveProperty('advancePayment')
    expect(body).not.toHaveProperty('status')
  })
})

describe('part lines', () => {
  it('raises the quantity of a product picked again', () => {
    const once = addPart([], { id: 'p1', name: 'Screen', price: '90' })
    const twice = addPart(once, { id: 'p1', name: 'Screen', price: '90' })
    expect(twice).toEqual([{ productId: 'p1', productName: 'Screen', quantity: 2, unitPrice: 90 }])
    expect(addPart(twice, { id: 'p2', name: 'Glue', price: 'n/a' })[1]).toEqual({ productId: 'p2', productName: 'Glue', quantity: 1, unitPrice: 0 })
  })
})

describe('category pickers', () => {
  const cats = [
    { id: 'phones', name: 'Phones' },
    { id: 'android', name: 'Android', parentId: 'phones' },
    { id: 'fold', name: 'Foldables', parentId: 'android' },
    { id: 'tabs', name: 'Tablets' },
  ]
  it.each<[string[], number]>([
    [[], 1],
    [['tabs'], 1], // no children: no further picker
    [['phones'], 2],
    [['phones', 'android'], 3],
    [['phones', 'android', 'fold'], 3],
  ])('path %o shows %s pickers', (path, count) => {
    expect(categoryLevels(cats, path)).toHaveLength(count)
  })
})
