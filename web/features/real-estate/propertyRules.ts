// The property forms' rules: amenities as typed, the list's "Location" and "Units" cells, the bodies of a
// property and of a unit, and the names of the option kinds.

export type ListType = 'property_type' | 'purpose' | 'furnishing'

export const listTypes: ListType[] = ['property_type', 'purpose', 'furnishing']

/** The name of each list's kind, as labels and texts use it. */
export const kindOf: Record<ListType, string> = {
  property_type: 'Property Type',
  purpose: 'Purpose',
  furnishing: 'Furnishing Option',
}

export interface PropertyOwner {
  id: string
  name: string
}

export interface PropertyUnit {
  id: string
  unitNumber: string | null
  purpose: string | null
  listPrice: number | null
  currency: string | null
  bedrooms: number | null
  bathrooms: number | null
  areaSqFt: number | null
  furnishing: string | null
  status: string
}

export interface Property {
  id: string
  referenceNumber: string
  title: string
  propertyType: string | null
  isMultiUnit: boolean
  addressLine1: string
  addressLine2: string | null
  city: string
  state: string | null
  country: string
  postalCode: string | null
  description: string | null
  amenities: string[]
  yearBuilt: number | null
  owner: PropertyOwner | null
  status: string
  totalUnits: number
  units?: PropertyUnit[]
}

/** The text split at commas, each piece trimmed, empty pieces dropped. */
export function splitAmenities(text: string): string[] {
  return text
    .split(',')
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '')
}

export function joinAmenities(amenities: string[] | null | undefined): string {
  return (amenities ?? []).join(', ')
}

/** "{city}", followed by ", {state}" when a state is set. */
export function locationText(p: Pick<Property, 'city' | 'state'>): string {
  return p.state ? `${p.city}, ${p.state}` : p.city
}

/** "{n} unit" / "{n} units" for a building; null for a single-unit property ("Single"). */
export function unitCountText(p: Pick<Property, 'isMultiUnit' | 'totalUnits'>): string | null {
  if (!p.isMultiUnit) return null
  const n = p.totalUnits ?? 0
  return `${n} ${n === 1 ? 'unit' : 'units'}`
}

/** The property dialog's fields, all as typed. */
export interface PropertyForm {
  title: string
  propertyType: string
  isMultiUnit: boolean
  addressLine1: string
  addressLine2: string
  city: string
  state: string
  country: string
  postalCode: string
  description: string
  amenities: string
  ownerId: string
  // The listing of a new single-unit property.
  purpose: string
  listPrice: string
  bedrooms: string
  bathrooms: string
  areaSqFt: string
  furnishing: string
}

export const emptyPropertyForm: PropertyForm = {
  title: '',
  propertyType: '',
  isMultiUnit: false,
  addressLine1: '',
  addressLine2: '',
  city: '',
  state: '',
  country: '',
  postalCode: '',
  description: '',
  amenities: '',
  ownerId: '',
  purpose: '',
  listPrice: '',
  bedrooms: '',
  bathrooms: '',
  areaSqFt: '',
  furnishing: '',
}

/** The form filled from a record (amenities joined by ", "). */
export function formOf(p: Property): PropertyForm {
  return {
    ...emptyPropertyForm,
    title: p.title,
    propertyType: p.propertyType ?? '',
    isMultiUnit: p.isMultiUnit,
    addressLine1: p.addressLine1,
    addressLine2: p.addressLine2 ?? '',
    city: p.city,
    state: p.state ?? '',
    country: p.country,
    postalCode: p.postalCode ?? '',
    description: p.description ?? '',
    amenities: joinAmenities(p.amenities),
    ownerId: p.owner?.id ?? '',
  }
}

/** Whether the required fields are filled. */
export function canSaveProperty(form: PropertyForm): boolean {
  return [form.title, form.addressLine1, form.city, form.country].every((v) => v.trim() !== '')
}

const decimal = (text: string): number | undefined => {
  if (text.trim() === '') return undefined
  const n = parseFloat(text)
  return Number.isFinite(n) ? n : undefined
}
const whole = (text: string): number | undefined => {
  if (text.trim() === '') return undefined
  const n = parseInt(text, 10)
  return Number.isFinite(n) ? n : undefined
}

type Body = Record<string, unknown>

/** Sets each entry whose value is not undefined. */
function present(entries: [string, unknown][]): Body {
  const body: Body = {}
  for (const [key, value] of entries) if (value !== undefined) body[key] = value
  return body
}

/**
 * The body of a save. Required texts are sent trimmed. Optional values are left out when empty on a create;
 * on an edit they go as null, so that a cleared field is cleared on the server too. yearBuilt comes from
 * the record (the form has no field for it). A new single-unit property carries its listing, in the
 * business currency, each value left out when empty.
 */
export function propertyBody(form: PropertyForm, currency: string, editing: Property | null): Body {
  const optional = (text: string) => (text.trim() !== '' ? text.trim() : editing ? null : undefined)
  const amenities = splitAmenities(form.amenities)
  const body = present([
    ['title', form.title.trim()],
    ['propertyType', optional(form.propertyType)],
    ['isMultiUnit', editing ? editing.isMultiUnit : form.isMultiUnit],
    ['addressLine1', form.addressLine1.trim()],
    ['addressLine2', optional(form.addressLine2)],
    ['city', form.city.trim()],
    ['state', optional(form.state)],
    ['country', form.country.trim()],
    ['postalCode', optional(form.postalCode)],
    ['description', optional(form.description)],
    ['amenities', amenities.length > 0 ? amenities : editing ? null : undefined],
    ['yearBuilt', editing?.yearBuilt ?? undefined],
    ['ownerId', optional(form.ownerId)],
  ])
  if (editing || form.isMultiUnit) return body
  return {
    ...body,
    ...present([
      ['purpose', optional(form.purpose)],
      ['listPrice', decimal(form.listPrice)],
      ['currency', currency],
      ['bedrooms', whole(form.bedrooms)],
      ['bathrooms', decimal(form.bathrooms)],
      ['areaSqFt', decimal(form.areaSqFt)],
      ['furnishing', optional(form.furnishing)],
    ]),
  }
}

export interface UnitForm {
  unitNumber: string
  purpose: string
  listPrice: string
  bedrooms: string
}

export const emptyUnitForm: UnitForm = { unitNumber: '', purpose: '', listPrice: '', bedrooms: '' }

/** The body of a new unit, in the business currency; empty values left out. */
export function unitBody(form: UnitForm, currency: string): Body {
  return present([
    ['unitNumber', form.unitNumber.trim() || undefined],
    ['purpose', form.purpose.trim() || undefined],
    ['listPrice', decimal(form.listPrice)],
    ['currency', currency],
    ['bedrooms', whole(form.bedrooms)],
  ])
}
