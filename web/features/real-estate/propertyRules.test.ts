import { describe, expect, it } from 'vitest'
import {
  canSaveProperty,
  emptyPropertyForm,
  formOf,
  joinAmenities,
  locationText,
  propertyBody,
  splitAmenities,
  unitBody,
  unitCountText,
  type Property,
} from './propertyRules'

const record: Property = {
  id: 'p1',
  referenceNumber: 'PRP-00001',
  title: 'Harbor View',
  propertyType: 'Apartment',
  isMultiUnit: true,
  addressLine1: '1 Quay',
  addressLine2: 'Block B',
  city: 'Baltimore',
  state: 'MD',
  country: 'United States',
  postalCode: '21230',
  description: 'By the water',
  amenities: ['Parking', 'Gym'],
  yearBuilt: 2012,
  owner: { id: 'c1', name: 'Nadia' },
  status: 'Active',
  totalUnits: 3,
}

describe('amenities', () => {
  it.each([
    ['Parking, Pool, Gym', ['Parking', 'Pool', 'Gym']],
    ['  Parking ,Pool,,  , Gym  ', ['Parking', 'Pool', 'Gym']],
    [',,', []],
    ['', []],
    ['Sea view', ['Sea view']],
  ])('%j splits into %j', (text, pieces) => {
    expect(splitAmenities(text)).toEqual(pieces)
  })

  it.each([
    [['Parking', 'Gym'], 'Parking, Gym'],
    [[], ''],
    [null, ''],
  ])('%j joins into %j', (list, text) => {
    expect(joinAmenities(list)).toBe(text)
  })
})

describe('list cells', () => {
  it.each([
    [{ city: 'Austin', state: 'TX' }, 'Austin, TX'],
    [{ city: 'Austin', state: null }, 'Austin'],
    [{ city: 'Austin', state: '' }, 'Austin'],
  ])('location of %j is %j', (p, text) => {
    expect(locationText(p)).toBe(text)
  })

  it.each([
    [{ isMultiUnit: true, totalUnits: 0 }, '0 units'],
    [{ isMultiUnit: true, totalUnits: 1 }, '1 unit'],
    [{ isMultiUnit: true, totalUnits: 12 }, '12 units'],
    [{ isMultiUnit: false, totalUnits: 1 }, null],
  ])('units cell of %j is %j', (p, text) => {
    expect(unitCountText(p)).toBe(text)
  })
})

describe('property bodies', () => {
  const required = { title: ' Cedar ', addressLine1: '3 Way', city: 'Portland', country: 'US' }

  it('leaves out empty optional values on a create and carries a single unit’s listing', () => {
    const body = propertyBody(
      { ...emptyPropertyForm, ...required, amenities: ' , ', listPrice: '1200.50', bedrooms: '3', bathrooms: '1.5', areaSqFt: '' },
      'PKR',
      null,
    )
    expect(body).toEqual({
      title: 'Cedar',
      isMultiUnit: false,
      addressLine1: '3 Way',
      city: 'Portland',
      country: 'US',
      listPrice: 1200.5,
      currency: 'PKR',
      bedrooms: 3,
      bathrooms: 1.5,
    })
  })

  it('sends no listing for a new building', () => {
    const body = propertyBody({ ...emptyPropertyForm, ...required, isMultiUnit: true, purpose: 'For Rent', listPrice: '5' }, 'USD', null)
    expect(body).toEqual({ title: 'Cedar', isMultiUnit: true, addressLine1: '3 Way', city: 'Portland', country: 'US' })
  })

  it('sends cleared optional fields as null on an edit and keeps yearBuilt and the kind from the record', () => {
    const form = {
      ...formOf(record),
      addressLine2: '',
      state: ' ',
      postalCode: '',
      description: '',
      propertyType: '',
      ownerId: '',
      amenities: ',',
      isMultiUnit: false,
      listPrice: '99',
    }
    expect(propertyBody(form, 'USD', record)).toEqual({
      title: 'Harbor View',
      propertyType: null,
      isMultiUnit: true,
      addressLine1: '1 Quay',
      addressLine2: null,
      city: 'Baltimore',
      state: null,
      country: 'United States',
      postalCode: null,
      description: null,
      amenities: null,
      yearBuilt: 2012,
      ownerId: null,
    })
  })

  it('starts an edit from the record', () => {
    expect(formOf(record)).toMatchObject({ amenities: 'Parking, Gym', ownerId: 'c1', state: 'MD', addressLine2: 'Block B' })
    expect(formOf({ ...record, state: null, owner: null, amenities: [] })).toMatchObject({ state: '', ownerId: '', amenities: '' })
  })

  it.each([
    ['all four filled', {}, true],
    ['a blank title', { title: '  ' }, false],
    ['no address line 1', { addressLine1: '' }, false],
    ['no city', { city: '' }, false],
    ['no country', { country: '' }, false],
  ])('can save with %s: %s', (_what, change, ok) => {
    expect(canSaveProperty({ ...emptyPropertyForm, ...required, ...change })).toBe(ok)
  })

  it.each([
    [{ unitNumber: ' 101 ', purpose: 'For Rent', listPrice: '1250.75', bedrooms: '2' }, { unitNumber: '101', purpose: 'For Rent', listPrice: 1250.75, currency: 'EUR', bedrooms: 2 }],
    [{ unitNumber: '', purpose: '', listPrice: '', bedrooms: '' }, { currency: 'EUR' }],
    [{ unitNumber: '7', purpose: '', listPrice: 'abc', bedrooms: '2.7' }, { unitNumber: '7', currency: 'EUR', bedrooms: 2 }],
  ])('the unit %j is sent as %j', (form, body) => {
    expect(unitBody(form, 'EUR')).toEqual(body)
  })
})
