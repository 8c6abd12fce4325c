// The product category list (state.admin.categories): a flat list from which pages build the tree.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { addListCases, initialListState } from './listCases'
import { listOf, refusalText, send } from './requests'
import type { ListState, ProductCategory, RecordId } from './types'

export type CategoriesState = ListState<ProductCategory>

const initialState: CategoriesState = initialListState<ProductCategory>()

export interface CreateTreeArgs {
  name: string
  description?: string
  subNames: string[]
}

export interface CreateTreeResult {
  /** Sub-categories that could not be added under the new category. */
  failedSubNames: string[]
}

export interface CategoryChanges {
  id: RecordId
  name?: string
  description?: string
  /** null makes the category a root. */
  parentId?: RecordId | null
}

export const fetchCategories = createAsyncThunk<ProductCategory[], void, { rejectValue: string }>(
  'admin/categories/fetch',
  async (_, { rejectWithValue }) => {
    try {
      // The list is read whatever the answer's status.
      const response = await apiFetch('/admin/categories')
      return listOf<ProductCategory>(await response.json())
    } catch {
      return rejectWithValue('Failed to load categories')
    }
  },
)

/** A category and, under it, one sub-category per non-blank name; reports the ones that failed. */
export const createCategoryTree = createAsyncThunk<CreateTreeResult, CreateTreeArgs, { rejectValue: string }>(
  'admin/categories/createTree',
  async ({ name, description, subNames }, { rejectWithValue }) => {
    let parentId: RecordId | undefined
    try {
      const answer = (await send('/admin/categories', 'POST', 'Failed to create category', {
        name,
        ...(description ? { description } : {}),
      })) as { data?: { id?: RecordId } } | null
      parentId = answer?.data?.id
    } catch (err) {
      return rejectWithValue(refusalText(err, 'Failed to create category'))
    }
    const names = subNames.map((sub) => sub.trim()).filter((sub) => sub !== '')
    if (parentId === undefined || parentId === null) return { failedSubNames: names }
    const outcomes = await Promise.all(
      names.map(async (sub) => {
        try {
          const response = await apiFetch('/admin/categories', {
            method: 'POST',
            body: JSON.stringify({ name: sub, parentId }),
          })
          return response.ok
        } catch {
          return false
        }
      }),
    )
    return { failedSubNames: names.filter((_, i) => !outcomes[i]) }
  },
)

export const addSubCategory = createAsyncThunk<void, { name: string; parentId: RecordId }, { rejectValue: string }>(
  'admin/categories/addSub',
  async (body, { rejectWithValue }) => {
    try {
      await send('/admin/categories', 'POST', 'Failed to add sub-category', body)
    } catch (err) {
      return rejectWithValue(refusalText(err, 'Failed to add sub-category'))
    }
  },
)

export const updateCategory = createAsyncThunk<void, CategoryChanges, { rejectValue: string }>(
  'admin/categories/update',
  async ({ id, ...fields }, { rejectWithValue }) => {
    try {
      await send(`/admin/categories/${id}`, 'PATCH', 'Failed to update category', fields)
    } catch (err) {
      return rejectWithValue(refusalText(err, 'Failed to update category'))
    }
  },
)

export const deleteCategory = createAsyncThunk<void, RecordId, { rejectValue: string }>(
  'admin/categories/delete',
  async (id, { rejectWithValue }) => {
    try {
      await send(`/admin/categories/${id}`, 'DELETE', 'Failed to delete category')
    } catch (err) {
      return rejectWithValue(refusalText(err, 'Failed to delete category'))
    }
  },
)

const categoriesSlice = createSlice({
  name: 'admin/categories',
  initialState,
  reducers: {},
  extraReducers: (builder) =>
    addListCases(builder, fetchCategories, [createCategoryTree, addSubCategory, updateCategory, deleteCategory]),
})

export default categoriesSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    categories: CategoriesState
  }
}

export const selectCategories = (state: { admin: { categories: CategoriesState } }) => state.admin.categories
