// Records of the reference lists, as the server answers them.
export type RecordId = string | number

export interface ProductCategory {
  id: RecordId
  name: string
  description?: string | null
  /** Empty for a root category. */
  parentId?: RecordId | null
}

export interface Tax {
  id: RecordId
  name: string
  percentage: number | string
  isActive: boolean
}

export type ChargeType = 'fixed' | 'percentage'

export interface MiscCharge {
  id: RecordId
  name: string
  amount: number | string
  type: ChargeType
  isActive: boolean
  description?: string | null
}

export interface Manufacturer {
  id: RecordId
  name: string
  email?: string | null
  phone?: string | null
  address?: string | null
}

export interface Device {
  id: RecordId
  name: string
  model?: string | null
  deviceType?: string | null
}

export interface DeviceCondition {
  id: RecordId
  name: string
  description?: string | null
}

export interface Supplier {
  id: RecordId
  name: string
  email?: string | null
  phone?: string | null
  address?: string | null
  notes?: string | null
}

/** The state every reference list slice shares. */
export interface ListState<T> {
  items: T[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}
